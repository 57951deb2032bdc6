/*
 * Carries one board piece from creation to removal: swaps, falls, lines, blasts and points. Pieces
 * cooperate through the grid, flags and counters in Globals, while each keeps its own leg and fall
 * targets. touchhold sets up a swap; unitstep then moves both units, has swapcheck run from alarm
 * 0 at the midpoint, and settles them in arrival. Lines found by marking and hits taken in
 * blasthit both end in removeunit, which settles the counters and fires the power-up, whose blasts
 * can remove further pieces.
 */
#include "board/unit.h"

#include <cmath>

#include "board/effects.h"
#include "board/hud.h"
#include "board/lines.h"
#include "board/powerups.h"
#include "board/select.h"

Unit::Unit() {
  bind(plat::kCreate, &Unit::initunit);
  bind(plat::kDestroy, &Unit::removeunit);
  bind(plat::kAlarm0, &Unit::swapcheck);
  bind(plat::kAlarm1, &Unit::movesearch);
  bind(plat::kStep, &Unit::unitstep);
  collideWith<Bomb9>(&Unit::blasthit);
  collideWith<Desvline>(&Unit::blasthit);
  collideWith<Deshline>(&Unit::blasthit);
  bind(plat::kTouchReleased, &Unit::touchrelease);
  bind(plat::kTouchHeld, &Unit::touchhold);
  bind(plat::kAnimationEnd, &Unit::vanishend);
  // A unit owns its whole cell, for touches and for blasts alike.
  setArea(-50, -50, 50, 50);
}

void Unit::initunit() {
  Globals& G = g();
  unitid = G.nameunit;
  uv = G.vline;
  uh = G.hline;
  // A kind outside 1 to 9 takes picture slot 0, which keeps the array index in range; unitid
  // itself stays as given.
  const int kind = unitid >= 1 && unitid <= 9 ? unitid : 0;
  spr = art().unitVanish[kind];
  setSprite(art().unitRest[kind]);
  setAnimationSpeed(0);
}

// destroycount and ides must rise together: removeunit takes ides off destroycount, so a mark
// missing from either would keep the count from returning to 0.
void Unit::mark() {
  Globals& G = g();
  G.destroycount += 1;
  G.destroyon = 1;
  destroy = 1;
  ides += 1;
}

void Unit::startVanish() {
  setSprite(spr);
  // The nonzero speed is also what vanishing() tests, so from here the unit neither starts a fall
  // nor can be picked.
  setAnimationSpeed(ims);
}

void Unit::vanishend() {
  // Only the end of the vanish animation removes the unit, not that of its resting sprite. The
  // call is qualified because the field destroy hides the base method.
  if (sprite() == spr) plat::Instance::destroy();
}

void Unit::blasthit() {
  if (movestep == 1) return;
  // Marks made during a reshuffle would never be taken back (its units
  // score nothing and settle no counters), so the reshuffle's blasts destroy
  // without marking and the board is left at rest for the rebuild.
  if (g().unitre != 1) mark();
  // removeunit makes a burst too, so a blasted unit of kind 1 to 7 gets two and other kinds one.
  if (unitid >= 1 && unitid <= 7) rt().create<Effect>(x, y);
  plat::Instance::destroy();
}

void Unit::removeunit() {
  Globals& G = g();
  G.grid[uv][uh] = 0;
  if (G.unitre == 1) {
    G.unitdesre += 1;
  } else {
    G.unitcre += 1;
    G.destroycount -= ides;
  }
  // unitcre already counts this unit, so n starts at 1: three units destroyed in one cycle at
  // level 5 give 10, 20 and 30 points.
  const int points = static_cast<int>(pointsValue(G.levelp, G.unitcre));
  G.textup = points;
  G.score += points;
  rt().create<Textup>(x, y);
  rt().create<Effect>(x, y);
  if (!rt().audio().isPlaying(game().sd.des)) rt().audio().play(game().sd.des, false, 0);
  if (firt == 1) {
    // The chosen first unit is gone: the selection goes with it, as a
    // release would end it, so no swap can start without its first unit.
    G.select = 0;
    G.unit = 0;
    G.newselect = 1;
    rt().forEach<Select>([](Select& s) { s.plat::Instance::destroy(); });
  }
  firepowerup(rt(), powerup, x, y);
}

// The unit's step: its blocks run in this order every frame, and later
// blocks see what earlier ones set.
void Unit::unitstep() {
  Globals& G = g();
  // Reshuffle vanish start.
  if (G.unitre == 1) startVanish();
  // Swap legs, the first unit's then the second's.
  if (firt == 1 && G.moveon == 1 && movestep == 0) swapLegFirst();
  if (second == 1 && move == 1 && movestep == 0) swapLegSecond();
  // Arrival.
  arrival();
  // Landing.
  if (movestep == 1 && move == 0 && y == yy) landing();
  // Fall step.
  if (G.gamestart == 1 && uv < 6 && G.grid[uv + 1][uh] == 0 && !vanishing() && G.moveon == 0)
    fallStep();
  // Marking.
  marking();
  // Arming of the move search.
  if (movecheck == 1 && G.gamestart == 1 && G.cre == 0) {
    movecheck = 0;
    icheck = G.loopcheckmove;
    setAlarm(1, 3);
  }
  // Selection reset.
  if (G.newselect == 1 && move == 0 && G.movestep == 0 && G.destroyon == 0 && G.moveon == 0) {
    G.grid[uv][uh] = unitid;
    firt = 0;
    G.unit = 0;
    second = 0;
    G.select = 0;
    G.newselect = 0;
  }
  // Re-arming for a new search pass.
  if (G.loopcheckmove != icheck && movecheck == 0 && G.movecheckall == 0) {
    movecheck = 1;
    // Clearing checkok shuts the unit to touches until its search of the new pass has run.
    movedai = 0;
    checkok = 0;
  }
}

void Unit::swapLegFirst() {
  Globals& G = g();
  unit = G.unit;
  uvn = G.unit_v_line[G.unit];
  uhn = G.unit_h_line[G.unit];
  G.playon = 0;
  const double sx = G.unit_x[unit], sy = G.unit_y[unit];
  double d;
  if (sx > xb)
    d = x - xb;
  else if (sx < xb)
    d = xb - x;
  else if (sy > yb)
    d = y - yb;
  else
    d = yb - y;
  // d is the distance covered from the start. Going from x 60 to 160 in steps of 10, it is 50 at x
  // 110; the exact test for 50 relies on the step dividing that distance.
  if (G.checkre == 0 && d < 50) {
    xm = sx;
    ym = sy;
    moveToward(xm, ym, 10);
  } else if (G.checkre == 0 && d == 50) {
    G.checkre = 1;
    setAlarm(0, 1);
  } else if (G.checkre == 1 && G.reon == 1) {
    xm = xb;
    ym = yb;
    moveToward(xm, ym, 10);
  } else if (G.checkre == 1 && G.reon == 0) {
    moveToward(xm, ym, 10);
  }
}

void Unit::swapLegSecond() {
  Globals& G = g();
  if (G.checkre == 0) {
    moveToward(xm, ym, 10);
  } else if (G.reon == 1) {
    xm = xb;
    ym = yb;
    moveToward(xm, ym, 10);
  } else {
    // This unit's own slot number, 1, still leads to the first unit's start after that unit has
    // arrived and cleared G.unit.
    xm = G.unit_x[unit];
    ym = G.unit_y[unit];
    moveToward(xm, ym, 10);
  }
}

// Must follow the legs in unitstep: a unit whose earlier swap stood still rests on its old xm, ym,
// and would count as arrived before its new leg set the target.
void Unit::arrival() {
  Globals& G = g();
  if (G.moveon == 1 && firt == 1 && x == xm && y == ym) {
    if (G.reon == 0) {
      powerup = checkrow(G.grid, uvn, uhn, unitid);
      uv = uvn;
      uh = uhn;
    }
    G.select = 0;
    G.grid[uv][uh] = unitid;
    firt = 0;
    move = 0;
    G.moveon = 0;
    G.unit = 0;
    G.p1 = 1;
  } else if (move == 1 && second == 1 && x == xm && y == ym) {
    if (G.reon == 0) {
      powerup = checkrow(G.grid, uvn, uhn, unitid);
      uv = uvn;
      uh = uhn;
    }
    G.grid[uv][uh] = unitid;
    second = 0;
    move = 0;
    G.p2 = 1;
  }
}

void Unit::landing() {
  Globals& G = g();
  uv += 1;
  G.grid[uv][uh] = unitid;
  movestep = 0;
  // The row 6 test comes first, so the grid is never read below the board. An unsupported unit
  // leaves G.movestep at 1 and can start its next fall step in this same frame.
  const bool supported = uv == 6 || G.grid[uv + 1][uh] > 0;
  if (supported) {
    powerup = checkrow(G.grid, uv, uh, unitid);
    G.movestep = 0;
    movecheck = 0;
    checkon = 1;
  }
}

void Unit::fallStep() {
  Globals& G = g();
  G.unit = 0;
  firt = 0;
  second = 0;
  checkon = 0;
  move = 0;
  G.movestep = 1;
  if (movestep == 0) {
    // The cell is freed as the fall starts, which lets the unit above follow; uv keeps the old row
    // until landing.
    G.grid[uv][uh] = 0;
    movestep = 1;
    yy = y + 100;
  }
  moveToward(x, yy, 60);
}

bool Unit::takesTouch() const {
  const Globals& G = g();
  return movestep == 0 && move == 0 && G.moveon == 0 && G.destroyon == 0 && G.movestep == 0 &&
         G.p1 == 0 && G.p2 == 0 && G.cre == 0 && G.playon == 1 && checkok == 1;
}

void Unit::marking() {
  Globals& G = g();
  if (!readyForLines(G)) return;
  // In a row of five the units count 1, 2, 3, 2 and 1 windows, 9 marks in all. The grid keeps a
  // marked unit's kind until its removal, so its neighbours still find the line.
  const int n = lineCount(G.grid, uv, uh, unitid);
  if (n <= 0) return;
  G.destroycount += n;
  ides += n;
  destroy = 1;
  G.destroyon = 1;
  startVanish();
}

void Unit::touchhold() {
  Globals& G = g();
  if (!takesTouch()) return;
  if (G.select == 0 && firt == 0 && second == 0 && !vanishing() && !rt().exists<Select>()) {
    // The mark hides the kind from line tests while the unit is chosen.
    G.grid[uv][uh] = -1;
    G.unit = 1;
    rt().create<Select>(x, y);
    G.unit_x[1] = x;
    G.unit_y[1] = y;
    G.unit_v_line[1] = uv;
    G.unit_h_line[1] = uh;
    G.select = 1;
    firt = 1;
    G.newselect = 0;
    xb = x;
    yb = y;
    return;
  }
  if (G.select == 1 && G.moveon == 0 && G.unit == 1 && !rt().exists<Select2>() && !vanishing()) {
    const double dx = x - G.unit_x[1], dy = y - G.unit_y[1];
    const bool orthogonal = (dy == 0 && dx != 0) || (dx == 0 && dy != 0);
    // Cells are 100 apart, so 120 admits the direct neighbour and rules out one two cells away.
    if (!orthogonal || std::hypot(dx, dy) > 120) return;
    // No swap without its first unit (it may have gone in a reshuffle).
    bool firstLives = false;
    rt().forEach<Unit>([&](Unit& u) { firstLives |= u.firt == 1; });
    if (!firstLives) return;
    G.grid[uv][uh] = -2;
    G.p2id = unitid;
    rt().create<Select2>(x, y);
    move = 1;
    G.moveon = 1;
    second = 1;
    unit = 1;
    G.unit = 2;
    G.unit_x[2] = x;
    G.unit_y[2] = y;
    G.unit_v_line[2] = uv;
    G.unit_h_line[2] = uh;
    uvn = G.unit_v_line[1];
    uhn = G.unit_h_line[1];
    xb = x;
    yb = y;
    xm = G.unit_x[1];
    ym = G.unit_y[1];
  }
}

void Unit::touchrelease() {
  Globals& G = g();
  // Once a swap is in flight, lifting the finger no longer cancels it.
  if (movestep != 0 || move != 0 || G.moveon != 0 || G.destroyon != 0) return;
  G.select = 0;
  firt = 0;
  second = 0;
  G.unit = 0;
  G.grid[uv][uh] = unitid;
  G.newselect = 1;
}
