/*
 * Shows the markers on the two chosen units; the base class ends them, and the derived ones add
 * their looks and the click.
 */
#include "board/select.h"

SelectionMarker::SelectionMarker() {
  bind(plat::kStep, &SelectionMarker::selectstep);
  bind(plat::kTouchReleased, &SelectionMarker::release);
  depth = -1;
}

void SelectionMarker::selectstep() {
  // The units may arrive in different frames, so the marker waits for both flags.
  if (g().p1 == 1 && g().p2 == 1) destroy();
}

void SelectionMarker::release() { destroy(); }

Select::Select() { bind(plat::kCreate, &Select::initselect); }

void Select::initselect() {
  setSprite(art().select);
  setAnimationSpeed(0.3);
  rt().audio().play(game().sd.click, false, 0);
}

Select2::Select2() { bind(plat::kCreate, &Select2::initselect2); }

void Select2::initselect2() { setSprite(art().select2); }
