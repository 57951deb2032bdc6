// Unit movement frame by frame: fall steps and landings, the arming of the
// move search in each pass, and the two legs of a swap.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "tests/boards.h"

using testing_support::anyLine;
using testing_support::Board;
using testing_support::lineFreeBoard;
using testing_support::PlayFixture;
using testing_support::withCells;

namespace {

constexpr int K = 6;  // a kind the line-free board never holds

// Runs until the first unit of the ready-made line is destroyed; returns
// that frame.
int64_t runToFirstDestruction(PlayFixture& f) {
  f.runTo(49);
  EXPECT_TRUE(f.runUntil([&] { return f.unitCount() < 49; }, 200));
  return f.frame();
}

TEST(Fall, YGrowsBy60Then40PerCellAndTheSupportedLandingSettles) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> line;  // emptied below the unit
    int row;                                // the falling unit's row, column 3
    std::vector<double> dy;                 // y - start, frames f, f+1, ...
    int landRow;
  };
  const Case cases[] = {
      {"one cell", {{3, 2}, {3, 3}, {3, 4}}, 2, {60, 100}, 3},
      {"row 2 to row 5", {{3, 3}, {4, 3}, {5, 3}}, 2, {60, 100, 160, 200, 260, 300}, 5},
      {"onto the bottom row", {{4, 3}, {5, 3}, {6, 3}}, 3, {60, 100, 160, 200, 260, 300}, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlayFixture f(1, withCells(K, k.line), {1, 2, 3});
    f.runTo(48);
    Unit* u = f.unitAt(k.row, 3);
    Unit* above = f.unitAt(k.row - 1, 3);
    const int kind = u->unitid;
    const double y0 = u->y;
    const int64_t f0 = runToFirstDestruction(f) + 1;  // the fall starts the frame after
    EXPECT_EQ(u->y, y0);
    for (size_t i = 0; i < k.dy.size(); ++i) {
      f.runTo(f0 + static_cast<int64_t>(i));
      EXPECT_EQ(u->y - y0, k.dy[i]) << "frame f+" << i;
      EXPECT_EQ(u->x, cellX(3));
      EXPECT_EQ(u->checkon, 0);
      EXPECT_EQ(u->movestep, 1);
      EXPECT_EQ(u->uv, k.row + static_cast<int>(i) / 2) << "uv is the row last left";
      for (int r = k.row + 1; r <= 6; ++r)
        EXPECT_NE(f.g().grid[r][3], kind) << "row " << r << " f+" << i;
      if (i == 0) {
        // The older unit above steps before this one: it starts a frame later.
        EXPECT_EQ(f.g().grid[k.row][3], 0);
        EXPECT_EQ(above->y, cellY(k.row - 1));
      }
      if (i == 1) {
        EXPECT_EQ(above->y, cellY(k.row - 1) + 60);
      }
    }
    f.runTo(f0 + static_cast<int64_t>(k.dy.size()));
    EXPECT_EQ(u->y, cellY(k.landRow)) << "landed";
    EXPECT_EQ(u->uv, k.landRow);
    EXPECT_EQ(u->checkon, 1);
    EXPECT_EQ(u->movestep, 0);
    EXPECT_EQ(f.g().grid[k.landRow][3], kind);
    EXPECT_EQ(f.unitAt(k.landRow, 3), u);
  }
}

TEST(Fall, ARefillUnitAboveTwoEmptyCellsFallsInItsCreationFrame) {
  // The vertical line empties three cells of column 3; the first refill unit
  // is made above two empty cells once the column has come down.
  PlayFixture f(1, withCells(K, {{3, 3}, {4, 3}, {5, 3}}), {1, 2, 3});
  runToFirstDestruction(f);
  ASSERT_TRUE(f.runUntil([&] { return f.unitCount() == 47; }, 100));
  const int64_t made = f.frame();
  Unit* refill = nullptr;
  for (Unit* u : f.units()) refill = u;  // the newest
  ASSERT_EQ(refill->unitid, 1);
  const double dy[] = {60, 100, 160, 200};
  for (int i = 0; i < 4; ++i) {
    f.runTo(made + i);
    EXPECT_EQ(refill->y - cellY(0), dy[i]) << "frame " << i << " after creation";
    EXPECT_EQ(refill->checkon, 0);
  }
  f.runTo(made + 4);
  EXPECT_EQ(refill->uv, 2);
  EXPECT_EQ(refill->checkon, 1) << "supported landing 4 frames after creation";
  EXPECT_EQ(f.g().grid[2][3], 1);
}

TEST(Arming, AtLevelStartEveryUnitArmsInFrame49AndSearchesInFrame52) {
  PlayFixture f(1, lineFreeBoard());
  f.runTo(48);
  for (Unit* u : f.units()) EXPECT_EQ(u->movecheck, 1);
  f.runTo(49);
  ASSERT_EQ(f.unitCount(), 49);
  for (Unit* u : f.units()) {
    EXPECT_EQ(u->movecheck, 0) << "(" << u->uv << "," << u->uh << ")";
    EXPECT_EQ(u->alarm(1), 3) << "(" << u->uv << "," << u->uh << ")";
  }
  f.runTo(51);
  EXPECT_EQ(f.g().unitcheckmove, 0);
  for (Unit* u : f.units()) EXPECT_EQ(u->checkok, 0);
  f.runTo(52);
  EXPECT_EQ(f.g().unitcheckmove, 49);
  for (Unit* u : f.units()) EXPECT_EQ(u->checkok, 1);
}

TEST(Arming, AfterAPassStartInFramePWaitingUnitsSearchInP3AndTheRestInP4) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> line;
    int earlySearches;  // units still waiting to arm when the pass opens
  };
  const Case cases[] = {
      // The first two refill units fall and land in pass 0, so they are
      // re-armed with the others; only the last one waits.
      {"refill units fall", {{3, 3}, {4, 3}, {5, 3}}, 1},
      // Refill units that never land keep their arming for the new pass.
      {"refill units stay in row 0", {{3, 2}, {3, 3}, {3, 4}}, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlayFixture f(1, withCells(K, k.line), {4, 5, 4});
    ASSERT_TRUE(f.runUntil([&] { return f.g().loopcheckmove == 1; }, 200));
    const int64_t P = f.frame();
    Unit* last = nullptr;
    for (Unit* u : f.units()) last = u;
    std::vector<Unit*> early, late;
    // After P's step: the waiting units have armed, the others are re-armed
    // and arm in P + 1.
    for (Unit* u : f.units()) (u->movecheck == 0 ? early : late).push_back(u);
    EXPECT_EQ(static_cast<int>(early.size()), k.earlySearches);
    EXPECT_NE(std::find(early.begin(), early.end(), last), early.end());
    for (int64_t fr = P; fr <= P + 3; ++fr) {
      f.runTo(fr);
      for (Unit* u : late) EXPECT_EQ(u->checkok, 0) << "frame P+" << fr - P;
      for (Unit* u : early) EXPECT_EQ(u->checkok, fr == P + 3 ? 1 : 0) << "frame P+" << fr - P;
      EXPECT_EQ(f.g().unitcheckmove, fr == P + 3 ? k.earlySearches : 0);
    }
    f.runTo(P + 4);
    EXPECT_EQ(f.g().unitcheckmove, 49);
    for (Unit* u : late) EXPECT_EQ(u->checkok, 1);
  }
}

TEST(Arming, EveryUnitSearchesExactlyOncePerPass) {
  // Two removal cycles (the second made by falling units), three passes.
  Board b = withCells(K, {{5, 0}, {5, 1}, {5, 2}});
  b = withCells(7, {{4, 1}, {4, 2}, {5, 3}}, b);
  PlayFixture f(1, b, {4, 5, 4, 3, 1, 2});
  std::map<uint64_t, int> lastCheckok;
  std::map<int, std::map<uint64_t, int>> searches;  // pass -> unit -> runs
  std::map<int, int> reports;                        // pass -> unitcheckmove at its end
  while (f.frame() < 200) {
    f.step();
    const int pass = f.g().loopcheckmove;
    ASSERT_LE(f.g().unitcheckmove, 49) << "frame " << f.frame();
    reports[pass] = f.g().unitcheckmove;
    for (Unit* u : f.units()) {
      if (lastCheckok[u->serial()] == 0 && u->checkok == 1) searches[pass][u->serial()] += 1;
      lastCheckok[u->serial()] = u->checkok;
    }
  }
  ASSERT_EQ(f.g().loopcheckmove, 2);
  for (int pass = 0; pass <= 2; ++pass) {
    EXPECT_EQ(reports[pass], 49) << "pass " << pass;
    EXPECT_EQ(searches[pass].size(), 49u) << "pass " << pass;
    for (const auto& [unit, runs] : searches[pass]) EXPECT_EQ(runs, 1) << "pass " << pass;
  }
}

// Distance of a unit from a start point along the swap's axis.
double travelled(const Unit* u, double x0, double y0) {
  return std::abs(u->x - x0) + std::abs(u->y - y0);
}

TEST(SwapLegs, MidpointPauseVerdictAndArrivalsInBothCreationOrders) {
  struct Case {
    const char* what;
    int br, bc;                              // the second unit's cell; A is (3, 3)
    std::vector<std::pair<int, int>> extra;  // cells of A's kind that make the line
    bool kept;
    std::vector<int> a, b;  // distance from the start, frames 1 to 12
  };
  const std::vector<int> aKept = {10, 20, 30, 40, 50, 50, 60, 70, 80, 90, 100, 100};
  const std::vector<int> aBack = {10, 20, 30, 40, 50, 50, 40, 30, 20, 10, 0, 0};
  const Case cases[] = {
      {"kept, B younger", 3, 4, {{3, 5}, {3, 6}}, true, aKept,
       {10, 20, 30, 40, 50, 40, 50, 60, 70, 80, 90, 100}},
      {"kept, B older", 3, 2, {{3, 1}, {3, 0}}, true, aKept,
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}},
      {"returned, B younger", 3, 4, {}, false, aBack,
       {10, 20, 30, 40, 50, 40, 30, 20, 10, 0, 0, 0}},
      {"returned, B older", 3, 2, {}, false, aBack,
       {10, 20, 30, 40, 50, 60, 50, 40, 30, 20, 10, 0}},
      {"kept, vertical, B younger", 4, 3, {{5, 3}, {6, 3}}, true, aKept,
       {10, 20, 30, 40, 50, 40, 50, 60, 70, 80, 90, 100}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Board board = lineFreeBoard();
    const int kindA = board[3][3];
    for (const auto& [r, c] : k.extra) board[r][c] = kindA;
    ASSERT_FALSE(anyLine(board));
    ASSERT_EQ(testing_support::swapMakesLine(board, 3, 3, k.br, k.bc), k.kept);
    PlayFixture f(1, board);
    f.runTo(52);
    Unit* A = f.unitAt(3, 3);
    Unit* B = f.unitAt(k.br, k.bc);
    const int kindB = B->unitid;
    const double ax = A->x, ay = A->y, bx = B->x, by = B->y;
    f.downAt(3, 3);
    f.step();  // frame 53: the first pick
    ASSERT_EQ(A->firt, 1);
    f.moveTo(k.br, k.bc);
    const int64_t start = f.frame();
    for (int i = 1; i <= 12; ++i) {
      f.step();  // swap frame i; frame 1 is the second pick
      if (i == 1) {
        ASSERT_EQ(f.g().moveon, 1);
        ASSERT_EQ(B->second, 1);
      }
      EXPECT_EQ(travelled(A, ax, ay), k.a[i - 1]) << "A, frame " << i;
      EXPECT_EQ(travelled(B, bx, by), k.b[i - 1]) << "B, frame " << i;
      if (i == 5) {
        EXPECT_EQ(f.g().checkre, 0);
      }
      if (i == 6) {
        EXPECT_EQ(f.g().checkre, 1) << "midpoint";
      }
      if (i == 6) {
        EXPECT_EQ(f.g().reon, 1) << "no verdict before the check";
      }
      if (i == 7) {
        EXPECT_EQ(f.g().reon, k.kept ? 0 : 1) << "verdict";
      }
      EXPECT_EQ(f.g().moveon, i < 11 ? 1 : 0) << "frame " << i;
      if (i <= 11) {
        EXPECT_EQ(f.g().p1, i == 11 ? 1 : 0) << "frame " << i;
      }
    }
    EXPECT_EQ(f.frame(), start + 12);
    // Where each unit stands now, and what the two cells hold.
    if (k.kept) {
      EXPECT_EQ(A->uv * 10 + A->uh, k.br * 10 + k.bc);
      EXPECT_EQ(B->uv * 10 + B->uh, 33);
      EXPECT_EQ(f.g().grid[k.br][k.bc], kindA);
      EXPECT_EQ(f.g().grid[3][3], kindB);
    } else {
      EXPECT_EQ(A->uv * 10 + A->uh, 33);
      EXPECT_EQ(B->uv * 10 + B->uh, k.br * 10 + k.bc);
      EXPECT_EQ(f.g().grid[3][3], kindA);
      EXPECT_EQ(f.g().grid[k.br][k.bc], kindB);
      EXPECT_EQ(A->powerup, 0);
      EXPECT_EQ(B->powerup, 0);
    }
  }
}

TEST(SwapLegs, TheCellLeftFirstKeepsItsMarkUntilTheOtherUnitArrives) {
  // Kept swaps: with B younger, A's old cell holds -1 until frame 12; with B
  // older, B's old cell holds -2 until frame 11.
  struct Case {
    int bc, extra1, extra2;
    int markRow, markCol, mark, lastMarkedFrame;
  };
  for (const Case& k : {Case{4, 5, 6, 3, 3, -1, 11}, Case{2, 1, 0, 3, 2, -2, 10}}) {
    Board board = lineFreeBoard();
    board[3][k.extra1] = board[3][k.extra2] = board[3][3];
    PlayFixture f(1, board);
    f.runTo(52);
    f.downAt(3, 3);
    f.step();
    f.moveTo(3, k.bc);
    for (int i = 1; i <= 12; ++i) {
      f.step();
      if (i <= k.lastMarkedFrame)
        EXPECT_EQ(f.g().grid[k.markRow][k.markCol], k.mark) << "frame " << i;
      else
        EXPECT_GT(f.g().grid[k.markRow][k.markCol], 0) << "frame " << i;
    }
  }
}

}  // namespace
