#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/rules.h"
#include "screens/progress.h"

// Sprites and sounds of the screens around the board, looked up once by name.
struct ScreenArt {
  plat::SpriteId bgstart, playbutton;
  std::array<plat::SpriteId, kLevelPages> level;  // the page pictures, page 1 first
  plat::SpriteId levelbutton, starlevel, next, turn;
  plat::SpriteId pause, background1, buttomplay, exit2, restart, exit1;
  plat::SpriteId scoreboard, star[3], scorebig;
};

struct ScreenSounds {
  plat::SoundId play, menustage, buttomplay, pause, exit, restart, levelcomplete;
  plat::SoundId musicstart, musiclevel;
};

// The screens' part of the game: their art and sounds and the rooms they lead
// to. Every screen object reaches it through its runtime.
class Screens {
 public:
  explicit Screens(Game& game);

  Game& game;
  ScreenArt art{};
  ScreenSounds sd{};
  plat::RoomId rm_start = plat::kNoRoom, rm_level = plat::kNoRoom, rm_play = plat::kNoRoom;
  // The page number of the level page making a level button, for the button
  // to take as its own.
  int makingPage = 0;
  // A win whose save waits for another running copy's lock.
  PendingSave pendingSave;
};

// Base of the screens' classes.
class ScreenObject : public GameObject {
 protected:
  Screens& screens() const { return rt().context<Screens>(); }
  const ScreenArt& sart() const { return screens().art; }
  const ScreenSounds& ssd() const { return screens().sd; }
  void playSound(plat::SoundId s) { rt().audio().play(s, false, 0); }
};
