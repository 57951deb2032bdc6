/*
 * Drives a whole headless game frame by frame, so that a test can script it and inspect its state
 * in between. The constructor flattens a literal board into a list of kinds, builds the world from
 * it and keeps raw pointers into that world, valid only while it lives. Lookups walk the live
 * instances anew on each call and cache nothing.
 */
#include "tests/play_fixture.h"

#include <sstream>

namespace testing_support {

std::vector<int> fillOrder(const Board& board) {
  std::vector<int> out;
  for (const auto& row : board)
    for (int k : row) out.push_back(k);
  return out;
}

SessionOptions levelOptions(int64_t level, const Board& board, const std::vector<int>& refill,
                            uint64_t seed) {
  SessionOptions o;
  o.seed = seed;
  o.entropy = false;
  o.level = level;
  o.kinds = fillOrder(board);
  // Refill kinds must follow the board's: with a full board, entries 0 to 48 are its cells and
  // entry 49 is the first refill.
  o.kinds.insert(o.kinds.end(), refill.begin(), refill.end());
  return o;
}

PlayFixture::PlayFixture(int level, const Board& board, std::vector<int> refill, uint64_t seed) {
  const SessionOptions o = levelOptions(level, board, refill, seed);
  world = std::make_unique<HeadlessGame>(assetDir(), dir.path(), o);
  if (!world->ok()) throw std::runtime_error(world->error());
  headless = &world->backend;
  rt = &world->rt();
  game = &world->game();
  world->begin();
  // Taken after begin(), so frame() reads 0 here whatever the runtime has already counted.
  frameBase_ = rt->frame();
}

void PlayFixture::runTo(int64_t f) {
  while (frame() < f) rt->runFrame();
}

bool PlayFixture::runUntil(const std::function<bool()>& pred, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (pred()) return true;
    rt->runFrame();
  }
  // Tested once more, so that a condition met by the last allowed frame still counts.
  return pred();
}

Control* PlayFixture::control() {
  Control* c = nullptr;
  rt->forEach<Control>([&](Control& k) { c = &k; });
  return c;
}

Unit* PlayFixture::unitAt(int row, int col) {
  Unit* found = nullptr;
  rt->forEach<Unit>([&](Unit& u) {
    // A unit with a nonzero movestep is passed over, so the result can be null although its uv and
    // uh name this cell.
    if (u.uv == row && u.uh == col && u.movestep == 0) found = &u;
  });
  return found;
}

std::vector<Unit*> PlayFixture::units() {
  std::vector<Unit*> out;
  rt->forEach<Unit>([&](Unit& u) { out.push_back(&u); });
  return out;
}

Board PlayFixture::grid() {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = g().grid[r][c];
  return b;
}

bool PlayFixture::gridAgreesWithUnits(std::string* why) {
  // Cells without a unit stay 0, so the grid must hold 0 there too; a leftover mark such as -1 is
  // reported.
  int expect[7][7] = {};
  std::ostringstream msg;
  bool ok = true;
  rt->forEach<Unit>([&](Unit& u) {
    if (u.x != cellX(u.uh) || u.y != cellY(u.uv)) {
      ok = false;
      msg << "unit of kind " << u.unitid << " at (" << u.x << "," << u.y << ") off its cell ("
          << u.uv << "," << u.uh << "); ";
    }
    if (expect[u.uv][u.uh] != 0) {
      ok = false;
      msg << "two units in (" << u.uv << "," << u.uh << "); ";
    }
    expect[u.uv][u.uh] = u.unitid;
  });
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c)
      if (expect[r][c] != g().grid[r][c]) {
        ok = false;
        msg << "grid(" << r << "," << c << ")=" << g().grid[r][c] << " but unit " << expect[r][c]
            << "; ";
      }
  if (why) *why = msg.str();
  return ok;
}

void PlayFixture::blast(int row, int col) {
  Unit* u = unitAt(row, col);
  if (!u) return;
  u->mark();
  // Qualified because Unit has a data member named destroy, which hides the base class's method.
  u->plat::Instance::destroy();
}

}  // namespace testing_support
