#pragma once
#include <deque>

#include "board/globals.h"
#include "platform/runtime.h"

// Sprites and sounds the play screen uses, looked up once by name.
struct Art {
  plat::SpriteId bgplay, unitRest[10], unitVanish[10], cho5, tile, tile2, select, select2, help;
  plat::SpriteId uibar, scorebar, levelfont, levelnumber, scorenight, scoreday, pause, star;
  plat::SpriteId bolt, bolt002, bolt003;
  plat::SpriteId background1, buttomplay;
};

struct Sounds {
  plat::SoundId des, thunderhit, click, bombbonus, pause, buttomplay, musicplay;
};

// The game as a whole: the runtime it runs on, the shared state and the
// rooms. Every game object reaches it through its runtime.
class Game {
 public:
  explicit Game(plat::Runtime& rt);

  plat::Runtime& rt;
  Globals g;
  Art art{};
  Sounds sd{};
  plat::RoomId rm_play = plat::kNoRoom;
  // Kinds the board fill and the refill take before drawing at random
  // (scripted boards in tests and scenarios).
  std::deque<int> kindScript;

  // Starts a level as a level button does.
  void startLevel(int64_t level);
  // A kind from lo to hi inclusive: the next scripted kind, else a random one.
  int drawKind(int lo, int hi);
  // True when every sprite and sound of the game was found.
  bool assetsComplete(std::string* missing) const;

 private:
  std::vector<std::string> missing_;
  plat::SpriteId need(const char* name);
};

// Base of the game's classes: access to the game and its shared state.
class GameObject : public plat::Instance {
 protected:
  Game& game() const { return rt().context<Game>(); }
  Globals& g() const { return game().g; }
  const Art& art() const { return game().art; }
};

// Level tables.
int timeBand(int64_t level);
struct KindRange {
  int le, numberunit;
};
KindRange kindRange(int64_t level);
int64_t targetScore(int64_t level);

// The board is at rest: no swap, fall, removal cycle, refill phase or debt.
bool boardAtRest(const Globals& g);

// Cell positions.
inline double cellX(int column) { return 60 + 100 * column; }
inline double cellY(int row) { return 340 + 100 * row; }
