#include "screens/overlay.h"

#include <iostream>

#include "board/hud.h"
#include "screens/progress.h"

namespace {
// The overlay's buttons and the result board share one depth over the
// overlay's backdrop; among them the later-made is the topmost.
constexpr int kOverlayDepth = -100, kPartDepth = -101;

// What a next level and a restart both set before the play screen starts
// anew: the level's own clock, no score, and a board to be filled afresh.
void freshLevel(Globals& G) {
  G.time = timeBand(G.levelp);
  G.score = 0;
  G.movecheckall = 0;
  G.unitre = 1;
  G.gamestart = 0;
}
}  // namespace

Stop::Stop() {
  bind(plat::kCreate, &Stop::open);
  bind(plat::kDestroy, &Stop::close);
  bind(plat::kStep, &Stop::checkrequest);
  bind(plat::kDraw, &Stop::drawoverlay);
  depth = kOverlayDepth;
}

void Stop::open() {
  Globals& G = g();
  plat::Runtime& r = rt();
  // The screenshot is for the system alone; a failure to write it changes
  // nothing the player sees.
  if (!r.saveScreen("pause.png")) {
    static bool told = false;
    if (!told) std::cerr << "match3: cannot save the overlay screenshot\n";
    told = true;
  }
  r.deactivateAllBut(this);
  r.firstNetwork().showInterstitial();
  r.firstNetwork().loadInterstitial();
  r.secondNetwork().showInterstitial();
  pausemusic(game());
  levelcheck = G.levelp;
  if (G.puase == 1) {
    r.create<Buttomplay>(360, 440);
    r.create<Exit2>(360, 640);
  }
  if (G.time <= 0) {
    G.tile = 0;
    if (G.score >= G.target) {
      playSound(ssd().levelcomplete);
      // Where another running copy holds the lock, the save waits for it
      // without holding up a frame.
      if (saveprogress(G, r.dataDir()) == Saved::kBusy) screens().pendingSave.hold(r.dataDir());
      G.levelp += 1;
      r.create<Buttomplay>(360, 610);
    } else {
      r.create<Restart>(360, 610);
    }
    r.create<Scoreboard>(360, 640);
    r.create<Exit1>(616, 180);
  }
}

void Stop::close() {
  if (rt().fileExists("pause.png")) rt().fileDelete("pause.png");
}

void Stop::checkrequest() {
  Globals& G = g();
  plat::Runtime& r = rt();
  // Each test runs even when an earlier one has closed the overlay; a room
  // asked for later stands over one asked for earlier.
  if (G.play == 1) {
    G.play = 0;
    if (G.levelp != levelcheck) {
      levelcheck = G.levelp;
      freshLevel(G);
      r.restartRoom();
      r.activateAll();
    }
    playmusic(game());
    r.activateAll();
    destroy();
  }
  if (G.exits == 1) {
    r.activateAll();
    r.gotoRoom(screens().rm_level);
    G.exits = 0;
    destroy();
  }
  if (G.restart == 1) {
    G.restart = 0;
    freshLevel(G);
    r.activateAll();
    r.restartRoom();
    destroy();
  }
}

void Stop::drawoverlay() {
  rt().graphics().drawSprite(sart().background1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
}

Buttompuse::Buttompuse() { bind(plat::kTouchPressed, &Buttompuse::touchpress); }

void Buttompuse::touchpress() {
  Globals& G = g();
  playSound(ssd().pause);
  G.puase = 1;
  G.play = 0;
  game().openOverlay(x, y);
}

OverlayPart::OverlayPart() {
  bind(plat::kCreate, &OverlayPart::initbutton);
  bind(plat::kStep, &OverlayPart::stopcheck);
  depth = kPartDepth;
}

void OverlayPart::initbutton() {
  setSprite(picture());
  setAnimationSpeed(0);
}

void OverlayPart::stopcheck() {
  if (!rt().exists<Stop>()) destroy();
}

Buttomplay::Buttomplay() {
  bind(plat::kTouchPressed, &Buttomplay::touchpress);
}

void Buttomplay::touchpress() {
  Globals& G = g();
  playSound(ssd().buttomplay);
  G.play = 1;
  G.puase = 0;
  destroy();
}

Exit2::Exit2() { bind(plat::kTouchPressed, &Exit2::touchpress); }

void Exit2::touchpress() {
  playSound(ssd().exit);
  rt().endGame();
}

Restart::Restart() {
  bind(plat::kAlarm0, &Restart::act);
  bind(plat::kTouchPressed, &Restart::touchpress);
}

void Restart::touchpress() {
  playSound(ssd().restart);
  setFrame(1);
  setAlarm(0, 3);
}

void Restart::act() {
  setFrame(0);
  g().restart = 1;
  destroy();
}

Exit1::Exit1() {
  bind(plat::kAlarm0, &Exit1::act);
  bind(plat::kTouchPressed, &Exit1::touchpress);
}

void Exit1::touchpress() {
  setFrame(1);
  setAlarm(0, 3);
  playSound(ssd().exit);
}

void Exit1::act() {
  setFrame(0);
  g().play = 0;
  g().puase = 0;
  g().exits = 1;
}

Scoreboard::Scoreboard() {
  unbind(plat::kCreate);  // the board has no creation handler
  bind(plat::kDraw, &Scoreboard::drawresult);
}

void Scoreboard::drawresult() {
  const Globals& G = g();
  const ScreenArt& a = sart();
  plat::Graphics& gfx = rt().graphics();
  gfx.drawSprite(a.scoreboard, 0, 360, 440, 1, 1, 0, 0xFFFFFF, 1);
  const double starX[3] = {250, 355, 460}, starY[3] = {285, 255, 285};
  for (int k = 0; k < 3; ++k)
    if (resultStar(k, G.score, G.target, G.levelp))
      gfx.drawSprite(a.star[k], 0, starX[k], starY[k], 1, 1, 0, 0xFFFFFF, 1);
  // The score, its last digit at x 475 and each character 65 px further left.
  drawNumber(rt(), G.score, a.scorebig, 475, 450, 65, 0.8);
}
