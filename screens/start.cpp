#include "screens/start.h"

#include "screens/progress.h"

Play::Play() {
  bind(plat::kCreate, &Play::initbutton);
  bind(plat::kAlarm0, &Play::act);
  bind(plat::kTouchPressedAnywhere, &Play::touchpress);
}

void Play::initbutton() {
  setSprite(sart().playbutton);
  setAnimationSpeed(0);
  setFrame(0);
}

void Play::touchpress() {
  playSound(ssd().play);
  setAlarm(0, 9);  // a further press starts the countdown over
  setFrame(1);
}

void Play::act() {
  setFrame(0);
  destroy();
  rt().gotoRoom(screens().rm_level);
}

void startsetup(Screens& s) {
  Game& game = s.game;
  Globals& G = game.g;
  loadprogress(G, game.rt.dataDir());
  G.levelp = 0;
  G.chooselevel = 0;
  G.puase = G.play = G.restart = G.exits = 0;
  game.rt.adDisplay().enable(100, 1200, 0);
  // No track plays yet, so there is nothing to pause first.
  G.sd_use = s.sd.musicstart;
  playmusic(game);
}
