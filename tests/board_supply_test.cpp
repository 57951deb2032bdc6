// The board fill, the level tables, scoring by refill debt and the refill.
#include <gtest/gtest.h>

#include <set>

#include "board/hud.h"
#include "tests/boards.h"
#include "tests/play_fixture.h"

using testing_support::Board;
using testing_support::PlayFixture;
using testing_support::parityBoard;

namespace {

// Counts the cells that hold a unit, since 0 marks an empty cell.
int filledCells(PlayFixture& f) {
  int n = 0;
  for (auto& row : f.grid())
    for (int k : row) n += k != 0;
  return n;
}

// The fill runs left to right, then down, so frame n makes cell n - 1: in frame 10 `last` is 9,
// which is row 1, column 2. Grid, units and tiles must grow together, one of each per frame.
TEST(BoardFill, MakesOneCellAFrameRowByRowAndStartsPlayWithTheLast) {
  const Board board = parityBoard();
  PlayFixture f(1, board);
  for (int frame = 1; frame <= 49; ++frame) {
    f.runTo(frame);
    ASSERT_EQ(filledCells(f), frame) << "frame " << frame;
    ASSERT_EQ(f.unitCount(), frame);
    ASSERT_EQ(f.rt->count<Tile>(), frame);
    const int last = frame - 1;  // the cell made in this frame
    Unit* u = f.unitAt(last / 7, last % 7);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, cellX(last % 7));
    EXPECT_EQ(u->y, cellY(last / 7));
    EXPECT_EQ(u->unitid, board[last / 7][last % 7]);
    // Play starts and the target appears only with the 49th cell; until then both still read 0.
    EXPECT_EQ(f.g().gamestart, frame == 49 ? 1 : 0);
    EXPECT_EQ(f.g().target, frame == 49 ? 1750 : 0);
  }
  f.runTo(80);
  EXPECT_EQ(f.unitCount(), 49) << "the fill stops at 49 cells";
}

// Levels are picked on both sides of each change of clock, such as 20 and 21 or 40 and 41. The
// targets follow 1500 + 250 x level: level 9 gives 3750.
TEST(LevelTables, ClockTargetAndKindsByLevel) {
  struct Case {
    int level, time, target, lo, hi;
  };
  const Case cases[] = {{1, 99, 1750, 1, 5},     {5, 99, 2750, 1, 6},     {9, 99, 3750, 2, 7},
                        {13, 99, 4750, 3, 8},    {17, 99, 5750, 4, 9},    {20, 99, 6500, 4, 9},
                        {21, 129, 6750, 4, 9},   {40, 129, 11500, 4, 9},  {41, 159, 11750, 1, 7},
                        {60, 159, 16500, 1, 7},  {61, 199, 16750, 1, 9},  {80, 199, 21500, 1, 9},
                        {81, 199, 21750, 1, 9}};
  for (const Case& c : cases) {
    std::set<int> seen;
    // Three seeds give 147 drawn units a level, enough for both the lowest and the highest kind to
    // turn up, which the exact comparisons below need.
    for (uint64_t seed : {11u, 12u, 13u}) {
      PlayFixture f(c.level, {}, {}, seed);
      f.runTo(49);
      EXPECT_EQ(f.g().time, c.time) << "level " << c.level;
      EXPECT_EQ(f.g().target, c.target) << "level " << c.level;
      for (auto& row : f.grid())
        for (int k : row) seen.insert(k);
    }
    EXPECT_EQ(*seen.begin(), c.lo) << "level " << c.level;
    EXPECT_EQ(*seen.rbegin(), c.hi) << "level " << c.level;
  }
}

// No frame passes between the three hits, so no refill can lower the debt and it runs 1, 2, 3. At
// level 1 that scores 10 + 20 + 30 = 60, at level 41 it scores 120.
TEST(Scoring, EachUnitOfARemovalCycleScoresByTheDebtItLeaves) {
  for (const auto& [level, unitValue] : {std::pair{1, 10}, std::pair{40, 10}, std::pair{41, 20}}) {
    PlayFixture f(level, parityBoard());
    f.runTo(60);
    f.blast(3, 1);
    f.blast(3, 3);
    f.blast(3, 5);
    EXPECT_EQ(f.g().unitcre, 3);
    EXPECT_EQ(f.g().score, 6 * unitValue) << "level " << level;
    // A multiset, so the order in which the runtime visits the texts does not matter.
    std::multiset<int> shown;
    f.rt->forEach<Textup>([&](Textup& t) { shown.insert(t.scoreup); });
    EXPECT_EQ(shown, (std::multiset<int>{unitValue, 2 * unitValue, 3 * unitValue}));
    EXPECT_EQ(f.g().grid[3][3], 0);
  }
}

TEST(Refill, RightmostEmptyTopCellFirstSixFramesApartThenANewSearchPass) {
  // Kind 5 never stands on the parity board, so the refill makes no line.
  PlayFixture f(1, parityBoard(), {5, 5});
  f.runTo(60);
  f.blast(0, 1);
  f.blast(0, 4);
  // Frame 61: removal end and the first refill request; the unit comes 3
  // frames later, the lock frees 3 frames after that.
  struct Seen {
    int64_t frame;
    int col;
  };
  std::vector<Seen> arrivals;
  int64_t passFrame = 0;
  while (f.frame() < 90) {
    // Taken before the step, so that only the change from empty to filled counts and a unit that
    // stays put is recorded once.
    const int before[2] = {f.g().grid[0][1], f.g().grid[0][4]};
    f.step();
    if (!before[0] && f.g().grid[0][1]) arrivals.push_back({f.frame(), 1});
    if (!before[1] && f.g().grid[0][4]) arrivals.push_back({f.frame(), 4});
    if (!passFrame && f.g().loopcheckmove == 1) passFrame = f.frame();
  }
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].col, 4);
  EXPECT_EQ(arrivals[0].frame, 64);
  EXPECT_EQ(arrivals[1].col, 1);
  // The first unit comes in frame 64 and the lock frees in 67; three more frames bring the second.
  EXPECT_EQ(arrivals[1].frame, 70);
  EXPECT_EQ(passFrame, 70) << "the pass opens when the debt is paid";
  EXPECT_EQ(f.g().unitcre, 0);
  EXPECT_EQ(f.g().cre, 0);
  EXPECT_EQ(f.g().grid[0][1], 5);
  EXPECT_EQ(f.g().grid[0][4], 5);
  EXPECT_EQ(f.g().unitcheckmove, 49) << "the new pass searched every unit";
  std::string why;
  EXPECT_TRUE(f.gridAgreesWithUnits(&why)) << why;
}

TEST(Refill, DrawsItsKindsFromTheBoundsTheFillLeft) {
  for (const auto& [level, lo, hi] : {std::tuple{5, 1, 6}, std::tuple{13, 3, 8}, std::tuple{41, 1, 7}}) {
    // Empty lists leave the kinds of both fill and refill to the seeded draw.
    PlayFixture f(level, {}, {}, 77);
    std::set<int> kinds;
    int made = 0;
    f.runTo(49);
    for (int i = 0; i < 1500; ++i) {
      // Keep the refill busy: empty the top row whenever the board rests.
      if (f.g().gamestart == 1 && boardAtRest(f.g()))
        for (int c = 0; c < 7; ++c) f.blast(0, c);
      f.step();
      f.rt->forEach<Unit>([&](Unit& u) {
        if (!kinds.count(u.unitid)) kinds.insert(u.unitid);
      });
      made = std::max(made, f.g().loopcheckmove);
    }
    ASSERT_GT(made, 0) << "level " << level << ": some refill happened";
    // Bounds rather than equality: the kinds seen must stay inside the level's range, but a run
    // need not draw both ends.
    EXPECT_GE(*kinds.begin(), lo) << "level " << level;
    EXPECT_LE(*kinds.rbegin(), hi) << "level " << level;
  }
}

}  // namespace
