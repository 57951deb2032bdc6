#pragma once
#include "board/game.h"

// The overlay over the play screen: freezes every other instance while it
// stands. Opened by the level end and by the pause button.
class Stop : public GameObject {
 public:
  Stop();
  int levelcheck = 0;
  void open();
  void checkrequest();
  void drawoverlay();
};

// The pause button of the play screen.
class Buttompuse : public GameObject {
 public:
  Buttompuse();
  void touchpress();
};

// The overlay's play button: resumes the level.
class Buttomplay : public GameObject {
 public:
  Buttomplay();
  void initbutton();
  void stopcheck();
  void touchpress();
};
