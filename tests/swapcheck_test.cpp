// The swap check's verdict, seen through the real swap: a held slide from
// one unit onto its neighbour either exchanges the two units (kept) or sends
// both back to their own cells (returned). Each case is played twice, with
// either unit picked first, since the verdict must not depend on that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/boards.h"

namespace {

using namespace testing_support;

struct Cell {
  int row, col;
};

struct SwapCase {
  const char* name;
  Cell a, b;  // the two swapped cells
  std::vector<CellKind> cells;  // set on the parity board
  bool kept;
};

// Plays the slide from `first` onto `second` and checks the outcome in the
// frame in which both units have arrived.
void playSwap(const SwapCase& c, Cell first, Cell second) {
  Board board = parityBoard();
  for (const CellKind& k : c.cells) board[k.row][k.col] = k.kind;
  PlayFixture f(1, board);
  f.runTo(52);
  ASSERT_EQ(f.g().destroyon, 0) << "the case's board has a line";
  Unit* u1 = f.unitAt(first.row, first.col);
  Unit* u2 = f.unitAt(second.row, second.col);
  ASSERT_TRUE(u1 && u2);
  const int k1 = u1->unitid, k2 = u2->unitid;

  f.downAt(first.row, first.col);
  f.step();  // frame 53: first pick
  f.moveTo(second.row, second.col);
  f.step();  // frame 54: second pick, the swap's first frame
  ASSERT_EQ(f.g().moveon, 1);
  f.up();
  f.runTo(54 + 11);  // the swap's 12th frame: both units have arrived
  ASSERT_EQ(f.g().moveon, 0);

  const Cell end1 = c.kept ? second : first, end2 = c.kept ? first : second;
  EXPECT_EQ(u1->uv, end1.row);
  EXPECT_EQ(u1->uh, end1.col);
  EXPECT_EQ(u1->x, cellX(end1.col));
  EXPECT_EQ(u1->y, cellY(end1.row));
  EXPECT_EQ(u2->uv, end2.row);
  EXPECT_EQ(u2->uh, end2.col);
  EXPECT_EQ(u2->x, cellX(end2.col));
  EXPECT_EQ(u2->y, cellY(end2.row));
  EXPECT_EQ(f.g().grid[end1.row][end1.col], k1);
  EXPECT_EQ(f.g().grid[end2.row][end2.col], k2);
  // A kept swap makes a line, whose units start to vanish; a returned one
  // leaves the board as it was.
  EXPECT_EQ(f.g().destroyon, c.kept ? 1 : 0);
  if (!c.kept) {
    EXPECT_EQ(f.grid(), board);
  }
}

TEST(SwapCheck, VerdictOnLiteralBoardsWhicheverUnitIsFirst) {
  const std::vector<SwapCase> cases = {
      // Corner (0,0) and (0,1): each cell has two windows on the board or
      // three, one of which runs through the other swapped cell.
      {"corner: kind of (0,0) in S2 of (0,1)", {0, 0}, {0, 1},
       {{0, 0, 5}, {1, 1, 5}, {2, 1, 5}}, true},
      {"corner: kind of (0,0) in E2 of (0,1)", {0, 0}, {0, 1},
       {{0, 0, 5}, {0, 2, 5}, {0, 3, 5}}, true},
      {"corner: kind of (0,1) in S2 of (0,0)", {0, 0}, {0, 1},
       {{0, 1, 6}, {1, 0, 6}, {2, 0, 6}}, true},
      // The stale kind in the other swapped cell would complete these
      // windows; the swap marks keep them from matching.
      {"corner: WE of (0,1) runs through (0,0)", {0, 0}, {0, 1},
       {{0, 0, 5}, {0, 1, 6}, {0, 2, 5}}, false},
      {"corner: E2 of (0,0) runs through (0,1)", {0, 0}, {0, 1},
       {{0, 0, 5}, {0, 1, 6}, {0, 2, 6}}, false},
      // Vertical swap on the bottom edge, (6,3) and (5,3).
      {"bottom edge: kind of (6,3) in N2 of (5,3)", {6, 3}, {5, 3},
       {{6, 3, 5}, {4, 3, 5}, {3, 3, 5}}, true},
      {"bottom edge: kind of (5,3) in WE of (6,3)", {6, 3}, {5, 3},
       {{5, 3, 6}, {6, 2, 6}, {6, 4, 6}}, true},
      {"bottom edge: NS of (5,3) runs through (6,3)", {6, 3}, {5, 3},
       {{6, 3, 5}, {4, 3, 5}}, false},
      {"bottom edge: N2 of (6,3) runs through (5,3)", {6, 3}, {5, 3},
       {{5, 3, 6}, {4, 3, 6}}, false},
      {"two units of the same kind", {3, 3}, {3, 4},
       {{3, 3, 5}, {3, 4, 5}, {2, 5, 5}, {4, 2, 5}}, false},
      {"both kinds make a line", {3, 3}, {3, 4},
       {{3, 3, 5}, {3, 4, 6}, {3, 5, 5}, {3, 6, 5}, {3, 1, 6}, {3, 2, 6}}, true},
      {"a line of four", {2, 3}, {3, 3}, {{2, 3, 5}, {3, 1, 5}, {3, 2, 5}, {3, 4, 5}}, true},
  };
  for (const SwapCase& c : cases) {
    {
      SCOPED_TRACE(std::string(c.name) + ", first listed cell picked first");
      playSwap(c, c.a, c.b);
    }
    {
      SCOPED_TRACE(std::string(c.name) + ", second listed cell picked first");
      playSwap(c, c.b, c.a);
    }
  }
}

}  // namespace
