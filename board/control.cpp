/*
 * Runs the board's life cycle through counters and flags in Globals. Alarms do the delayed work,
 * such as laying a cell or ticking the clock, while the step handler watches the flags each frame
 * and decides which alarm to set next. A fill ends by setting gamestart, and a refill ends by
 * starting a new search pass. If that pass finds no move on a resting board, the board is emptied
 * and the fill runs again.
 */
#include "board/control.h"

#include "board/hud.h"
#include "board/select.h"
#include "board/unit.h"

Control::Control() {
  bind(plat::kCreate, &Control::initcontrol);
  bind(plat::kAlarm0, &Control::fillcell);
  bind(plat::kAlarm1, &Control::refillcell);
  bind(plat::kAlarm2, &Control::unlockrefill);
  bind(plat::kAlarm3, &Control::closecensus);
  bind(plat::kAlarm4, &Control::clocktick);
  bind(plat::kStep, &Control::controlstep);
  bind(plat::kDraw, &Control::drawhud);
}

void Control::initcontrol() {
  Globals& G = g();
  xx = 60;
  yy = 340;
  i = 0;
  le = 1;
  xxx = 60;
  j = 0;
  cre = 0;
  lopcheck = -1;
  sbarSteps = 0;
  fbarNum = 0;
  fbarDen = 1;
  G.cre = 0;
  G.time = timeBand(G.levelp);
  G.numberunit = 0;
  G.grid[0][0] = 0;
  G.vline = G.hline = G.nameunit = 0;
  G.gamestart = 0;
  G.unitre = 0;
  G.unitdesre = 0;
  setAlarm(0, 1);
  setAlarm(4, 60);
}

void Control::fillcell() {
  Globals& G = g();
  const KindRange range = kindRange(G.levelp);
  G.numberunit = range.numberunit;
  if (G.levelp >= 9) le = range.le;
  G.nameunit = game().drawKind(le, G.numberunit);
  G.grid[G.vline][G.hline] = G.nameunit;
  rt().create<Tile>(xx, yy);
  rt().create<Unit>(xx, yy);
  // The columns stand at x = 60, 160 and so on to 660; after the seventh, the position moves to
  // the start of the next row.
  if (xx < 660) {
    xx += 100;
    G.hline += 1;
  } else {
    xx = 60;
    yy += 100;
    G.vline += 1;
    G.hline = 0;
  }
  // The calls with i from 0 to 47 set the alarm again and the one with i = 48 lays the last of the
  // 49 cells. The position is put back here because a rebuild resets i and the grid indices but
  // not xx and yy.
  if (i < 48) {
    i += 1;
    setAlarm(0, 1);
  } else {
    G.target = targetScore(G.levelp);
    G.gamestart = 1;
    xx = 60;
    yy = 340;
  }
  rt().random().reseed();
}

void Control::refillcell() {
  Globals& G = g();
  rt().random().reseed();
  G.nameunit = game().drawKind(le, G.numberunit);
  G.vline = 0;
  G.hline = j;
  G.grid[0][j] = G.nameunit;
  rt().create<Unit>(xxx, 340);
  G.unitcre -= 1;
  // Once no more units are owed, the new pass clears G.cre, which stops further refill requests.
  if (G.unitcre <= 0) searchPassStart();
  setAlarm(2, 3);
}

void Control::unlockrefill() { cre = 0; }

void Control::closecensus() { g().movecheckall = 1; }

void Control::clocktick() {
  if (g().time > 0) g().time -= 1;
  // Set again even at zero, so the clock keeps running if time is added later.
  setAlarm(4, 60);
}

// The new pass number in loopcheckmove differs from lopcheck, which lets controlstep take one
// census for this pass.
void Control::searchPassStart() {
  Globals& G = g();
  G.cre = 0;
  G.unitcheckmove = 0;
  G.countmove = 0;
  G.loopcheckmove += 1;
  G.movecheckall = 0;
}

// The controller's step: its blocks run in this order every frame, and
// later blocks see what earlier ones set.
void Control::controlstep() {
  Globals& G = g();
  // Swap end.
  if (G.p1 == 1 && G.p2 == 1 && !rt().exists<Select>() && !rt().exists<Select2>()) {
    G.reon = 1;
    G.checkre = 0;
    G.p1 = 0;
    G.p2 = 0;
    G.p2id = 0;
  }
  // Removal end.
  if (G.destroycount == 0 && G.destroyon == 1) {
    G.destroyon = 0;
    G.playon = 0;
    G.newselect = 1;
    G.cre = 1;
  }
  // Refill request: the rightmost empty top cell.
  if (G.gamestart == 1 && G.moveon == 0 && G.movestep == 0 && G.unitcre > 0 && cre == 0 &&
      G.cre == 1) {
    G.movecheckall = 0;
    // There is no break, so the last empty column wins: with columns 2 and 5 empty, j ends as 5
    // and xxx as 560. The others wait for later requests.
    for (int c = 0; c < 7; ++c) {
      if (G.grid[0][c] != 0) continue;
      xxx = 60 + 100 * c;
      j = c;
      cre = 1;
      setAlarm(1, 3);
    }
  }
  // Play enable.
  if (G.gamestart == 1 && G.moveon == 0 && G.destroyon == 0 && G.movestep == 0 && G.p1 == 0 &&
      G.p2 == 0 && G.cre == 0 && G.playon == 0)
    G.playon = 1;
  // Move census, or else the stuck test.
  if (G.movecheckall == 0 && G.cre == 0 && G.unitcheckmove == 49 &&
      lopcheck != G.loopcheckmove) {
    // Remembering the pass keeps the alarm from being set again every frame. The stuck test below
    // can pass only after that alarm has set movecheckall.
    lopcheck = G.loopcheckmove;
    setAlarm(3, 15);
  } else if (lopcheck == G.loopcheckmove && G.movecheckall == 1 && G.countmove == 0 &&
             G.unitcheckmove == 49 && G.gamestart == 1 && boardAtRest(G)) {
    G.gamestart = 0;
    G.movecheckall = 0;
    G.unitre = 1;
  }
  // Score bar: its goal, then one step toward it.
  if (G.gamestart == 1 && G.target > 0) {
    // With a score of 300 and a target of 1000, the bar grows one step a frame until it reaches
    // 150 steps, a fill of 0.3.
    fbarNum = G.score;
    fbarDen = G.target;
  }
  // 128-bit products: scores of high levels would overflow 64 bits here.
  if (static_cast<__int128>(sbarSteps) * fbarDen < static_cast<__int128>(500) * fbarNum &&
      sbarSteps < 500)
    sbarSteps += 1;
  // Level end.
  if (G.time <= 0 && boardAtRest(G)) {
    if (game().openOverlay) game().openOverlay(x, y);
    sbarSteps = 0;
    fbarNum = 0;
    fbarDen = 1;
  }
  // Time bonus.
  if (sbarSteps >= 500) {
    // With 30 seconds left on level 4 this adds 30 * 50 * 4 = 6000. Zeroing the time keeps a full
    // bar from paying twice, and lets the level end block above act from the next frame on.
    G.score += G.time * 50 * G.levelp;
    G.time = 0;
  }
  // Rebuild.
  if (G.unitre == 1 && G.unitdesre == 49) {
    i = 0;
    G.vline = 0;
    G.hline = 0;
    G.unitre = 0;
    G.unitdesre = 0;
    searchPassStart();
    setAlarm(0, 15);
  }
}

void Control::drawhud() {
  const Globals& G = g();
  const Art& a = art();
  plat::Graphics& gfx = rt().graphics();
  gfx.drawSprite(a.scorebar, 0, 160, 165, sbar(), 1, 0, 0xFFFFFF, 1);
  gfx.drawSprite(a.uibar, 0, 50, 140, 1, 1, 0, 0xFFFFFF, 1);
  gfx.drawSprite(a.levelfont, 0, 460, 70, 1, 1, 0, 0xFFFFFF, 1);
  drawNumber(rt(), G.levelp, a.levelnumber, 620, 70, 40, 1);
  if (G.levelp >= 0 && G.levelp <= 9) gfx.drawSprite(a.levelnumber, 0, 580, 70, 1, 1, 0, 0xFFFFFF, 1);
  drawNumber(rt(), G.score, a.scorenight, 605, 125, 40, 1);
  drawNumber(rt(), G.time, a.scoreday, 140, 145, 20, 0.7);
  if (G.time >= 0 && G.time <= 9) gfx.drawSprite(a.scoreday, 0, 110, 145, 0.7, 0.7, 0, 0xFFFFFF, 1);
}
