#pragma once
#include "board/game.h"

// What both selection markers share: each goes once both units of the swap
// have arrived, and at any touch release.
class SelectionMarker : public GameObject {
 public:
  SelectionMarker();
  void selectstep();
  void release();
};

// The first unit's selection marker.
class Select : public SelectionMarker {
 public:
  Select();
  void initselect();
};

// The second unit's marker.
class Select2 : public SelectionMarker {
 public:
  Select2();
  void initselect2();
};
