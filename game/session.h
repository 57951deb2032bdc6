#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "board/game.h"
#include "platform/open.h"
#include "platform/runtime.h"
#include "screens/screens.h"

// The highest level the game can be started on: the target and the time
// bonus of every level up to it fit in 64 bits.
constexpr int64_t kMaxLevel = 1'000'000'000'000;

struct SessionOptions {
  uint64_t seed = 0;
  bool entropy = true;   // mix the system's entropy into the generator
  int64_t level = 0;     // 0: open on the start screen; else straight on this level
  AdSettings ads = AdSettings::fromBuild();
  std::vector<int> kinds;  // scripted kinds for the board fill and refill
};

// The game on a back end. The one way the game starts, for the game itself,
// its tests, the scenario runner and the benchmarks: the sprite table read
// once, the back end opened on it, the runtime, the board and the screens
// with their art, the rooms, then the first room.
class Session {
 public:
  // False, with the reason, on a missing asset or a back end that would not
  // open; nothing is entered yet.
  bool open(const std::string& assetDir, const plat::OpenBackend& backend,
            const SessionOptions& options, std::string* error);
  // Enters the first room: the start screen, or the play screen at the
  // chosen level as a level button starts it (the progress is read first,
  // so that a win there never lowers the record).
  void begin();
  // A save still waiting for another running copy's lock is finished here,
  // waiting for it up to 10 s.
  ~Session();

  plat::Runtime& rt() { return *runtime; }
  Globals& g() { return game->g; }

  plat::SpriteTable sprites;
  std::unique_ptr<plat::Runtime> runtime;
  std::unique_ptr<Game> game;
  std::unique_ptr<Screens> screens;
  SessionOptions options;
};
