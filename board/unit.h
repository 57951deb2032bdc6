#pragma once
#include "board/game.h"

// A board piece; one class for every kind.
class Unit : public GameObject {
 public:
  Unit();

  int unitid = 0;  // kind 1-9
  int uv = 0, uh = 0;  // row and column of its cell
  int powerup = 0;
  int ides = 0;      // marks carried
  int destroy = 0;   // 1 once marked
  plat::SpriteId spr = plat::kNoSprite;
  double ims = 0.2;
  int checkon = 1;   // settled
  int movestep = 0;  // in a fall step
  double yy = 0;     // target y of the fall step
  int movecheck = 1, icheck = 0, movedai = 0, checkok = 0;
  int uvcm = 0, uhcm = 0;
  int firt = 0, second = 0, move = 0, unit = 0;
  int uvn = 0, uhn = 0;
  double xb = 0, yb = 0, xm = 0, ym = 0;

  bool vanishing() const { return animationSpeed() != 0; }
  // Settled, unmarked, on a full board with no swap, refill or refill debt:
  // the unit's own lines may be marked and its move search may look (the
  // guard of both).
  bool readyForLines() const;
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
