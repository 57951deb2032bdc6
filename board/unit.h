#pragma once
#include "board/game.h"

// A board piece; one class for every kind.
class Unit : public GameObject {
 public:
  Unit();

  // Its kind 1-9, taken from the creator at creation.
  int unitid = 0;
  // Row and column of its cell: set at creation, at a landing and by a kept
  // swap's arrival.
  int uv = 0, uh = 0;
  // Its power-up grade 0-5 (see checkrow), given at landings and arrivals;
  // fired when it is destroyed.
  int powerup = 0;
  // The marks it carries (lines found through its cell), taken off
  // destroycount when it goes.
  int ides = 0;
  // 1 once marked: it vanishes and is destroyed at the animation's end.
  int destroy = 0;
  // Its vanish animation and that animation's speed.
  plat::SpriteId spr = plat::kNoSprite;
  double ims = 0.2;
  // 1 while settled in its cell (cleared by a fall, set by a supported
  // landing): only a settled unit is marked or searched.
  int checkon = 1;
  // 1 during one of its own fall steps; yy is the y the step ends at.
  int movestep = 0;
  double yy = 0;
  // The move search: movecheck 1 asks for arming (cleared when it arms);
  // icheck is the pass it was armed for; movedai 1 once a direction found a
  // move in this search; checkok 1 once its search of the pass has run,
  // which lets it be picked.
  int movecheck = 1, icheck = 0, movedai = 0, checkok = 0;
  // The neighbour cell the search looked at last.
  int uvcm = 0, uhcm = 0;
  // The swap: firt 1 for the first unit, second 1 for the second, move 1
  // while the second unit's leg runs; unit is the selection slot the first
  // unit's leg reads.
  int firt = 0, second = 0, move = 0, unit = 0;
  // The cell it takes if the swap stands (the other unit's).
  int uvn = 0, uhn = 0;
  // Its own start (xb, yb) and the point its leg moves toward (xm, ym).
  double xb = 0, yb = 0, xm = 0, ym = 0;

  bool vanishing() const { return animationSpeed() != 0; }
  // Settled, unmarked, on a full board with no swap, refill or refill debt:
  // the unit's own lines may be marked and its move search may look (the
  // guard of both). Inline and handed the shared state its callers already
  // hold: the move search asks it of every unit on every pass.
  bool readyForLines(const Globals& G) const {
    return G.gamestart == 1 && G.moveon == 0 && move == 0 && movestep == 0 && checkon == 1 &&
           destroy == 0 && G.cre == 0 && G.unitcre <= 0;
  }
  // The input gate: the unit may be picked by a touch now.
  bool takesTouch() const;

  void initunit();
  void removeunit();
  void swapcheck();   // swapcheck/swapcheck.cpp
  void movesearch();  // movesearch/movesearch.cpp
  void unitstep();
  void blasthit();
  void touchrelease();
  void touchhold();
  void vanishend();

  // The mark: one more outstanding mark on this unit.
  void mark();

 private:
  void startVanish();
  void swapLegFirst();
  void swapLegSecond();
  void arrival();
  void landing();
  void fallStep();
  void marking();
};
