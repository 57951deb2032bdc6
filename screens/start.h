#pragma once
#include "screens/screens.h"

// The start screen's play button: a press anywhere on the screen shows it
// pressed and leads to the level-select screen 9 frames after the last press.
class Play : public ScreenObject {
 public:
  Play();
  void initbutton();
  void act();
  void touchpress();
};

// The start screen's set-up: once per run, as the game's first room opens.
void startsetup(Screens& s);
