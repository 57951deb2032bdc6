#include "screens/overlay.h"

Stop::Stop() {
  bind(plat::kCreate, &Stop::open);
  bind(plat::kStep, &Stop::checkrequest);
  bind(plat::kDraw, &Stop::drawoverlay);
  depth = -100;
}

void Stop::open() {
  Globals& G = g();
  rt().deactivateAllBut(this);
  if (G.sd_use != plat::kNoSound) rt().audio().pause(G.sd_use);
  levelcheck = G.levelp;
  if (G.puase == 1) rt().create<Buttomplay>(360, 440);
  if (G.time <= 0) G.tile = 0;
}

void Stop::checkrequest() {
  Globals& G = g();
  if (G.play == 1) {
    G.play = 0;
    if (G.sd_use != plat::kNoSound) rt().audio().play(G.sd_use, true, 0);
    rt().activateAll();
    destroy();
  }
}

void Stop::drawoverlay() {
  rt().graphics().drawSprite(art().background1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
}

Buttompuse::Buttompuse() {
  bind(plat::kTouchPressed, &Buttompuse::touchpress);
}

void Buttompuse::touchpress() {
  Globals& G = g();
  rt().audio().play(game().sd.pause, false, 0);
  G.puase = 1;
  G.play = 0;
  rt().create<Stop>(x, y);
}

Buttomplay::Buttomplay() {
  bind(plat::kCreate, &Buttomplay::initbutton);
  bind(plat::kStep, &Buttomplay::stopcheck);
  bind(plat::kTouchPressed, &Buttomplay::touchpress);
  depth = -101;
}

void Buttomplay::initbutton() {
  setSprite(art().buttomplay);
  setAnimationSpeed(0);
}

void Buttomplay::stopcheck() {
  if (!rt().exists<Stop>()) destroy();
}

void Buttomplay::touchpress() {
  Globals& G = g();
  rt().audio().play(game().sd.buttomplay, false, 0);
  G.play = 1;
  G.puase = 0;
  destroy();
}
