#pragma once
#include <deque>
#include <functional>

#include "board/globals.h"
#include "board/rules.h"
#include "platform/runtime.h"

// Sprites and sounds the play screen uses, looked up once by name.
struct Art {
  plat::SpriteId bgplay, unitRest[10], unitVanish[10], cho5, tile, tile2, select, select2;
  plat::SpriteId uibar, scorebar, levelfont, levelnumber, scorenight, scoreday, star;
  plat::SpriteId bolt, bolt002, bolt003;
};

struct Sounds {
  plat::SoundId des, thunderhit, click, musicplay;
};

// The board's part of the game: the runtime it runs on, the shared state, the
// play screen's art and sounds. Every game object reaches it through its
// runtime.
class Game {
 public:
  explicit Game(plat::Runtime& rt);

  plat::Runtime& rt;
  Globals g;
  Art art{};
  Sounds sd{};
  // Kinds the board fill and the refill take before drawing at random
  // (scripted boards in tests and scenarios).
  std::deque<int> kindScript;
  // Opens the overlay over the play screen, made at the opener's position:
  // the level end and the pause button both come here.
  std::function<void(double x, double y)> openOverlay;

  // The play screen's set-up, on every entry and restart of the play room,
  // after its placed instances were made.
  void playsetup();
  // A kind from lo to hi inclusive: the next scripted kind, else a random one.
  int drawKind(int lo, int hi);
  // Looks a sprite up by name, noting it as missing when it is not there.
  plat::SpriteId need(const char* name);
  // Every sprite that need() did not find, as "sprite NAME".
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  std::vector<std::string> missing_;
};

// The music track rule: the track is the sound held in sd_use; pausing it
// pauses every playback of that sound, playing it starts a new looped
// playback from its beginning. Nothing resumes a paused playback.
void pausemusic(Game& game);
void playmusic(Game& game);
// Pauses the track, makes `track` the track and plays it.
void switchmusic(Game& game, plat::SoundId track);

// Base of the game's classes: access to the game and its shared state.
class GameObject : public plat::Instance {
 protected:
  Game& game() const { return rt().context<Game>(); }
  Globals& g() const { return game().g; }
  const Art& art() const { return game().art; }
};

// A short-lived object: it destroys itself `life` frames after live() (its
// alarm 0), which its creation handler calls.
class Expiring : public GameObject {
 public:
  void expire() { destroy(); }

 protected:
  explicit Expiring(int life) : life_(life) { bind(plat::kAlarm0, &Expiring::expire); }
  void live() { setAlarm(0, life_); }

 private:
  int life_;
};

// The board is at rest: no swap, fall, removal cycle, refill phase or debt.
bool boardAtRest(const Globals& g);

// Cell positions.
inline double cellX(int column) { return 60 + 100 * column; }
inline double cellY(int row) { return 340 + 100 * row; }
