#include "board/select.h"

Select::Select() {
  bind(plat::kCreate, &Select::initselect);
  bind(plat::kStep, &Select::selectstep);
  bind(plat::kTouchReleased, &Select::release);
  depth = -1;
}

void Select::initselect() {
  setSprite(art().select);
  setAnimationSpeed(0.3);
  rt().audio().play(game().sd.click, false, 0);
}

void Select::selectstep() {
  if (g().p1 == 1 && g().p2 == 1) destroy();
}

void Select::release() { destroy(); }

Select2::Select2() {
  bind(plat::kCreate, &Select2::initselect2);
  bind(plat::kStep, &Select2::selectstep);
  bind(plat::kTouchReleased, &Select2::release);
  depth = -1;
}

void Select2::initselect2() { setSprite(art().select2); }

void Select2::selectstep() {
  if (g().p1 == 1 && g().p2 == 1) destroy();
}

void Select2::release() { destroy(); }

Help::Help() {
  bind(plat::kCreate, &Help::inithelp);
  bind(plat::kStep, &Help::helpstep);
  bind(plat::kTouchHeld, &Help::helphold);
  depth = -1;
}

void Help::inithelp() {
  setSprite(art().help);
  setAnimationSpeed(0.3);
  lop = g().loopcheckmove;
}

void Help::helpstep() {
  if (g().loopcheckmove != lop) destroy();
}

void Help::helphold() { destroy(); }
