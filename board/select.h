#pragma once
#include "board/game.h"

// The first unit's selection marker.
class Select : public GameObject {
 public:
  Select();
  void initselect();
  void selectstep();
  void release();
};

// The second unit's marker: goes when both units of the swap have arrived,
// or at any release, as the first marker does.
class Select2 : public GameObject {
 public:
  Select2();
  void initselect2();
  void selectstep();
  void release();
};

// A hint marker (nothing in the game shows it).
class Help : public GameObject {
 public:
  Help();
  int lop = 0;
  void inithelp();
  void helpstep();
  void helphold();
};
