// The line-of-three test (lineCount) and the marking that every settled unit
// runs on its own cell.
#include <gtest/gtest.h>

#include <vector>

#include "board/lines.h"
#include "tests/boards.h"

using testing_support::Board;
using testing_support::PlayFixture;
using testing_support::withCells;

namespace {

constexpr int K = 6;  // a kind the line-free board never holds

struct Grid {
  int g[7][7] = {};
};

// Windows through a cell along one axis, by its row (or column): S2 at 0,
// S2 and NS at 1, all three at 2-4, N2 and NS at 5, N2 at 6.
constexpr int kWindowsAlongAxis[7] = {1, 2, 3, 3, 3, 2, 1};

TEST(LineCount, EveryWindowOnTheBoardIsTestedAndNoOther) {
  Grid all;
  for (auto& row : all.g)
    for (int& k : row) k = K;
  int total = 0;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const int n = lineCount(all.g, r, c, K);
      EXPECT_EQ(n, kWindowsAlongAxis[r] + kWindowsAlongAxis[c]) << "(" << r << "," << c << ")";
      EXPECT_EQ(lineCount(all.g, r, c, K + 1), 0);
      total += n;
    }
  EXPECT_EQ(total, 210);
}

TEST(LineCount, EachNamedWindowMatchesOnlyWithBothOtherCellsOfTheKind) {
  struct Case {
    const char* window;
    int r1, c1, r2, c2;  // offsets of its two other cells
  };
  const Case windows[] = {{"N2", -1, 0, -2, 0}, {"S2", 1, 0, 2, 0},  {"W2", 0, -1, 0, -2},
                          {"E2", 0, 1, 0, 2},   {"WE", 0, -1, 0, 1}, {"NS", -1, 0, 1, 0}};
  for (const Case& w : windows) {
    Grid b;
    b.g[3 + w.r1][3 + w.c1] = K;
    EXPECT_EQ(lineCount(b.g, 3, 3, K), 0) << w.window << " with one cell only";
    b.g[3 + w.r2][3 + w.c2] = K;
    EXPECT_EQ(lineCount(b.g, 3, 3, K), 1) << w.window;
    // The tested cell is never read: whatever it holds, the count stays.
    for (int own : {K, 0, -1, -2, K + 1}) {
      b.g[3][3] = own;
      EXPECT_EQ(lineCount(b.g, 3, 3, K), 1) << w.window << " own cell " << own;
    }
    // An empty cell or a swap mark in the window breaks it.
    for (int breaker : {0, -1, -2}) {
      Grid c = b;
      c.g[3 + w.r2][3 + w.c2] = breaker;
      EXPECT_EQ(lineCount(c.g, 3, 3, K), 0) << w.window << " through " << breaker;
    }
  }
}

TEST(LineCount, ALeftOutCellDropsExactlyTheWindowsThroughIt) {
  Grid all;
  for (auto& row : all.g)
    for (int& k : row) k = K;
  struct Case {
    int r, c, skipR, skipC, expect;
    const char* why;
  };
  const Case cases[] = {
      {3, 3, 4, 3, 4, "below: S2 and NS go"},
      {3, 3, 2, 3, 4, "above: N2 and NS go"},
      {3, 3, 3, 2, 4, "left: W2 and WE go"},
      {3, 3, 3, 4, 4, "right: E2 and WE go"},
      {3, 3, 1, 3, 5, "two above: N2 goes"},
      {3, 3, 3, 5, 5, "two to the right: E2 goes"},
      {3, 3, 4, 4, 6, "a diagonal neighbour is in no window"},
      {5, 3, 6, 3, 1 + 3, "row 5, below: only N2 of the vertical ones stays"},
      {3, 1, 3, 0, 3 + 1, "column 1, left: only E2 of the horizontal ones stays"},
      {0, 0, 1, 0, 1, "corner, below: only E2 stays"},
      {6, 6, 6, 5, 1, "corner, left: only N2 stays"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(lineCount(all.g, k.r, k.c, K, k.skipR, k.skipC), k.expect) << k.why;
}

// Marks after the fill's last frame, when play starts and ready-made lines
// are marked.
struct Marks {
  int destroycount;
  Board ides;
};

Marks marksAtPlayStart(const Board& board) {
  PlayFixture f(1, board);
  f.runTo(49);
  Marks m{f.g().destroycount, Board(7, std::vector<int>(7))};
  for (Unit* u : f.units()) m.ides[u->uv][u->uh] = u->ides;
  EXPECT_EQ(f.g().destroyon, m.destroycount > 0 ? 1 : 0);
  for (Unit* u : f.units()) EXPECT_EQ(u->destroy, u->ides > 0 ? 1 : 0);
  return m;
}

TEST(Marking, OneMarkPerMatchingWindowOnEveryUnitOfTheLine) {
  struct Case {
    const char* shape;
    std::vector<std::pair<int, int>> cells;
    std::vector<int> ides;  // per cell, in the order above
  };
  const Case cases[] = {
      {"three", {{3, 0}, {3, 1}, {3, 2}}, {1, 1, 1}},
      {"four", {{3, 0}, {3, 1}, {3, 2}, {3, 3}}, {1, 2, 2, 1}},
      {"five", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, {1, 2, 3, 2, 1}},
      {"six", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}, {1, 2, 3, 3, 2, 1}},
      {"seven", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}, {1, 2, 3, 3, 3, 2, 1}},
      {"vertical four", {{1, 4}, {2, 4}, {3, 4}, {4, 4}}, {1, 2, 2, 1}},
      {"row 0 from the corner", {{0, 0}, {0, 1}, {0, 2}}, {1, 1, 1}},
      {"L", {{3, 0}, {3, 1}, {3, 2}, {4, 2}, {5, 2}}, {1, 1, 2, 1, 1}},
      {"T", {{3, 1}, {3, 2}, {3, 3}, {4, 2}, {5, 2}}, {1, 2, 1, 1, 1}},
      {"two fives crossing at their middles",
       {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {1, 3}, {2, 3}, {4, 3}, {5, 3}},
       {1, 2, 6, 2, 1, 1, 2, 2, 1}},
  };
  for (const Case& k : cases) {
    Board board = testing_support::lineFreeBoard();
    for (const auto& [r, c] : k.cells) board[r][c] = K;
    const Marks m = marksAtPlayStart(board);
    Board expect(7, std::vector<int>(7));
    int sum = 0;
    for (size_t i = 0; i < k.cells.size(); ++i) {
      expect[k.cells[i].first][k.cells[i].second] = k.ides[i];
      sum += k.ides[i];
    }
    EXPECT_EQ(m.destroycount, sum) << k.shape;
    EXPECT_EQ(m.ides, expect) << k.shape;
  }
  // The totals the shapes above must come to.
  EXPECT_EQ(marksAtPlayStart(withCells(K, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}))
                .destroycount,
            15);
}

TEST(Marking, ARunThroughAnEmptyCellOrASwapMarkIsNoLine) {
  // Row 0 holds K K K, but the middle cell of the grid reads 0, -1 or -2
  // when play starts. The outer two units see a broken window; the middle
  // unit does not read its own cell and stands in the line of its
  // neighbours, as a chosen first unit would.
  for (int breaker : {0, -1, -2}) {
    PlayFixture f(1, withCells(K, {{0, 0}, {0, 1}, {0, 2}}));
    f.runTo(48);
    f.g().grid[0][1] = breaker;
    f.runTo(49);
    EXPECT_EQ(f.g().destroycount, 1) << breaker;
    EXPECT_EQ(f.unitAt(0, 0)->destroy, 0) << breaker;
    EXPECT_EQ(f.unitAt(0, 2)->destroy, 0) << breaker;
    EXPECT_EQ(f.unitAt(0, 1)->ides, 1) << breaker;
  }
}

TEST(Marking, WaitsForTheRefillDebtAndDoesNotRunDuringTheFill) {
  // A line standing from the fill is not marked before play starts.
  PlayFixture f(1, withCells(K, {{2, 0}, {2, 1}, {2, 2}}));
  f.runTo(48);
  EXPECT_EQ(f.g().destroycount, 0);
  EXPECT_EQ(f.unitAt(2, 0)->destroy, 0);
  // With a refill debt standing, it is not marked either; once paid, it is.
  f.g().unitcre = 1;
  f.runTo(49);
  EXPECT_EQ(f.g().destroycount, 0);
  f.g().unitcre = 0;
  f.runTo(50);
  EXPECT_EQ(f.g().destroycount, 3);
}

}  // namespace
