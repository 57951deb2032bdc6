#pragma once
#include "screens/screens.h"

// The overlay over the frozen play screen: the pause overlay, the result
// overlay (a win or a loss), or both at once. It carries out the requests of
// its buttons.
class Stop : public ScreenObject {
 public:
  Stop();
  int64_t levelcheck = 0;  // levelp when it opened, before a win raised it
  void open();
  void close();
  void checkrequest();
  void drawoverlay();
};

// The play screen's pause button.
class Buttompuse : public ScreenObject {
 public:
  Buttompuse();
  void touchpress();
};

// What the overlay's buttons and the result board share: they go as soon as
// no overlay stands, and lie over it.
class OverlayPart : public ScreenObject {
 public:
  OverlayPart();
  void initbutton();
  void stopcheck();

 protected:
  // The button's picture.
  virtual plat::SpriteId picture() const { return plat::kNoSprite; }
};

// Play: resumes the level, or starts the next one after a win.
class Buttomplay : public OverlayPart {
 public:
  Buttomplay();
  plat::SpriteId picture() const override { return sart().buttomplay; }
  void touchpress();
};

// The pause overlay's exit: ends the game.
class Exit2 : public OverlayPart {
 public:
  Exit2();
  plat::SpriteId picture() const override { return sart().exit2; }
  void touchpress();
};

// The loss overlay's restart, with a 3-frame press feedback.
class Restart : public OverlayPart {
 public:
  Restart();
  plat::SpriteId picture() const override { return sart().restart; }
  void act();
  void touchpress();
};

// The result overlay's exit to the level-select screen, with a 3-frame press
// feedback.
class Exit1 : public OverlayPart {
 public:
  Exit1();
  plat::SpriteId picture() const override { return sart().exit1; }
  void act();
  void touchpress();
};

// The result board: the board picture, the result stars and the score.
class Scoreboard : public OverlayPart {
 public:
  Scoreboard();
  void drawresult();
};

