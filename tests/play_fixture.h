#pragma once
// A headless play screen for tests: a literal board, scripted touches and
// frame-by-frame stepping through the real runtime and game classes.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "board/control.h"
#include "board/game.h"
#include "board/unit.h"
#include "game/headless_game.h"
#include "platform/headless.h"
#include "platform/runtime.h"
#include "tests/support.h"

namespace testing_support {

using Board = std::vector<std::vector<int>>;  // 7 rows of 7 kinds

class PlayFixture {
 public:
  // Starts `level` with the board fill drawing `board` row by row, then
  // `refill` for the refill units (then the seeded generator).
  explicit PlayFixture(int level = 1, const Board& board = {}, std::vector<int> refill = {},
                       uint64_t seed = 1);

  // Runs frames until frame f has run (frames count from the play room's
  // first frame).
  void runTo(int64_t f);
  void step(int n = 1) { runTo(frame() + n); }
  int64_t frame() const { return rt->frame() - frameBase_; }

  // Touches take effect in the touch phase of the next frame run.
  void down(double x, double y) { rt->pointerDown(x, y); }
  void move(double x, double y) { rt->pointerMove(x, y); }
  void up() { rt->pointerUp(); }
  void downAt(int row, int col) { down(cellX(col), cellY(row)); }
  void moveTo(int row, int col) { move(cellX(col), cellY(row)); }

  Globals& g() { return game->g; }
  Control* control();
  // The unit whose cell (uv, uh) is (row, col), or null.
  Unit* unitAt(int row, int col);
  std::vector<Unit*> units();
  int unitCount() { return rt->count<Unit>(); }
  // The grid as a literal board.
  Board grid();
  // True when every cell of the grid holds the kind of the unit standing there,
  // and every unit stands on its cell (only meaningful while the board rests).
  bool gridAgreesWithUnits(std::string* why = nullptr);

  // Destroys the unit at (row, col) as a blast would (a mark, then at once).
  void blast(int row, int col);

  // Runs frames until pred() holds or `limit` more frames have run; true if
  // it held.
  bool runUntil(const std::function<bool()>& pred, int limit = 2000);

  TempDir dir;
  std::unique_ptr<HeadlessGame> world;
  plat::Headless* headless = nullptr;
  plat::Runtime* rt = nullptr;
  Game* game = nullptr;

 private:
  int64_t frameBase_ = 0;
};

// Flattens a board into the order the fill draws it.
std::vector<int> fillOrder(const Board& board);

// The options that start `level` straight on a scripted board, then the
// refill's kinds, with a fixed seed.
SessionOptions levelOptions(int64_t level, const Board& board, const std::vector<int>& refill,
                            uint64_t seed);

}  // namespace testing_support
