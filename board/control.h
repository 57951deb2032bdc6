#pragma once
#include "board/game.h"

// The play screen's controller: board fill, refill, clock, census, score bar,
// level end and the HUD.
class Control : public GameObject {
 public:
  Control();

  // The board fill: position of the next cell and the cells made so far
  // (0-48).
  double xx = 60, yy = 340;
  int i = 0;
  // The lowest kind the fill and the refill draw (from level 9, the level's
  // own; below it always 1).
  int le = 1;
  // The refill: x and column of the top cell it fills next.
  double xxx = 60;
  int j = 0;
  // The refill lock: 1 from a refill request until 3 frames after its unit.
  int cre = 0;
  // The search pass whose census was last counted (-1: none, so pass 0
  // counts).
  int lopcheck = -1;
  // The score bar's shown fill counts steps of 0.002 (500 = full) and its
  // goal is kept as the fraction score / target, so the bar's boundary
  // cases are decided exactly.
  int sbarSteps = 0;
  int64_t fbarNum = 0, fbarDen = 1;
  double sbar() const { return sbarSteps / 500.0; }

  void initcontrol();
  void fillcell();
  void refillcell();
  void unlockrefill();
  void closecensus();
  void clocktick();
  void controlstep();
  void drawhud();

 private:
  void searchPassStart();
};
