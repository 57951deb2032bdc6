#pragma once
#include "board/game.h"

// The play screen's controller: board fill, refill, clock, census, score bar,
// level end and the HUD.
class Control : public GameObject {
 public:
  Control();

  double xx = 60, yy = 340;
  int i = 0;
  int le = 1;
  double xxx = 60;
  int j = 0;
  int cre = 0;  // the refill lock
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
