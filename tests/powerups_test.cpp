// Power-up grades: checkrow's shapes, the grade against a count of runs on
// random boards, what firepowerup fires, and the grades units take when they
// come to rest.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "board/effects.h"
#include "board/powerups.h"
#include "tests/boards.h"
#include "tests/play_fixture.h"

using testing_support::Board;
using testing_support::PlayFixture;

namespace {

const Board& kQuiet = testing_support::kOneMoveBoard;

constexpr int kKind = 1;

// '1' the graded kind, '2'..'9' other kinds, '.' empty, 'a'/'b' the swap
// marks -1/-2, '@' the tested cell.
using Picture = std::array<const char*, 7>;

struct Parsed {
  int grid[7][7] = {};
  int row = -1, col = -1;
};

Parsed parse(const Picture& pic) {
  Parsed p;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const char ch = pic[r][c];
      if (ch == '@') {
        p.row = r;
        p.col = c;
      } else if (ch == 'a') {
        p.grid[r][c] = -1;
      } else if (ch == 'b') {
        p.grid[r][c] = -2;
      } else if (ch >= '1' && ch <= '9') {
        p.grid[r][c] = ch - '0';
      }
    }
  return p;
}

// The grade with the tested cell holding the kind, nothing, a mark or
// another kind: checkrow must never read it.
void expectGrade(Parsed p, int expected, const std::string& name) {
  ASSERT_GE(p.row, 0) << name << ": no tested cell";
  for (int inCell : {kKind, 0, -1, -2, 5}) {
    p.grid[p.row][p.col] = inCell;
    EXPECT_EQ(checkrow(p.grid, p.row, p.col, kKind), expected)
        << name << " (tested cell holding " << inCell << ")";
  }
}

TEST(CheckrowGrade, StraightLinesAtEachPositionInBothDirections) {
  // Grade by position along a line of kKind, for lines of 3 to 7.
  const std::vector<std::vector<int>> horizontal = {
      {0, 0, 0},
      {1, 1, 1, 1},
      {1, 1, 3, 1, 1},
      {1, 1, 3, 3, 1, 1},
      {1, 1, 3, 3, 3, 1, 1},
  };
  for (const auto& grades : horizontal) {
    const int len = static_cast<int>(grades.size());
    // Against each edge of the board and away from them.
    for (int across : {0, 3, 6}) {
      for (int start : {0, (7 - len) / 2, 7 - len}) {
        for (bool vertical : {false, true}) {
          int grid[7][7] = {};
          for (int k = 0; k < len; ++k) {
            if (vertical)
              grid[start + k][across] = kKind;
            else
              grid[across][start + k] = kKind;
          }
          for (int k = 0; k < len; ++k) {
            Parsed p;
            std::copy(&grid[0][0], &grid[0][0] + 49, &p.grid[0][0]);
            p.row = vertical ? start + k : across;
            p.col = vertical ? across : start + k;
            // A vertical line grades 2 where a horizontal one grades 1.
            const int expected = vertical && grades[k] == 1 ? 2 : grades[k];
            expectGrade(p, expected,
                        std::string(vertical ? "vertical" : "horizontal") + " line of " +
                            std::to_string(len) + " at " + std::to_string(across) + "/" +
                            std::to_string(start) + ", cell " + std::to_string(k));
          }
        }
      }
    }
  }
}

struct ShapeCase {
  const char* name;
  Picture pic;
  int grade;
};

TEST(CheckrowGrade, NamedShapes) {
  const ShapeCase cases[] = {
      // L with the tested cell at its corner, all four turns.
      {"L right and down", {".......", ".......", "..@11..", "..1....", "..1....", ".......", "......."}, 3},
      {"L left and down", {".......", ".......", "11@....", "..1....", "..1....", ".......", "......."}, 3},
      {"L left and up", {"..1....", "..1....", "11@....", ".......", ".......", ".......", "......."}, 3},
      {"L right and up", {"..1....", "..1....", "..@11..", ".......", ".......", ".......", "......."}, 3},
      {"far end of an L arm", {".......", ".......", "..111..", "..1....", "..@....", ".......", "......."}, 0},
      // T: the cell where the stem meets the bar.
      {"T bar on top", {".......", ".......", ".1@1...", "..1....", "..1....", ".......", "......."}, 3},
      {"T bar at the bottom", {".......", "..1....", "..1....", ".1@1...", ".......", ".......", "......."}, 3},
      {"T bar at the left", {".......", ".......", "..1....", "..@11..", "..1....", ".......", "......."}, 3},
      {"T bar at the right", {".......", ".......", "....1..", "..11@..", "....1..", ".......", "......."}, 3},
      {"end of a T's stem", {".......", ".......", ".111...", "..1....", "..@....", ".......", "......."}, 0},
      {"end of a T's bar", {".......", ".......", ".@11...", "..1....", "..1....", ".......", "......."}, 0},
      {"cross of two lines of three", {".......", ".......", "...1...", "..1@1..", "...1...", ".......", "......."}, 3},
      {"arm of one beside a line of three", {".......", ".......", "...1...", "...@1..", "...1...", ".......", "......."}, 0},
      // A line of four crossing a line of three.
      {"four crossing three, at the crossing", {".......", "..1....", ".1@11..", "..1....", ".......", ".......", "......."}, 3},
      {"four crossing three, four's end", {".......", "..1....", ".@111..", "..1....", ".......", ".......", "......."}, 1},
      {"vertical four crossing three", {".......", "...1...", "..1@1..", "...1...", "...1...", ".......", "......."}, 3},
      {"vertical four crossing three, its end", {".......", "...1...", "..111..", "...1...", "...@...", ".......", "......."}, 2},
      // A line of five with a two-cell arm from its middle.
      {"five across, arm down", {".......", ".......", ".11@11.", "...1...", "...1...", ".......", "......."}, 4},
      {"five across, arm up", {".......", "...1...", "...1...", ".11@11.", ".......", ".......", "......."}, 4},
      {"five down, arm right", {".......", "...1...", "...1...", "...@11.", "...1...", "...1...", "......."}, 4},
      {"five down, arm left", {".......", "...1...", "...1...", ".11@...", "...1...", "...1...", "......."}, 4},
      {"five across, arm of one", {".......", ".......", ".11@11.", "...1...", ".......", ".......", "......."}, 3},
      {"five across, arm at its end", {".......", ".......", ".@1111.", ".1.....", ".1.....", ".......", "......."}, 3},
      {"five across, arm's tip", {".......", ".......", ".11111.", "...1...", "...@...", ".......", "......."}, 0},
      // Two crossing lines of five.
      {"two fives crossing", {".......", "...1...", "...1...", ".11@11.", "...1...", "...1...", "......."}, 5},
      {"two fives crossing, on the bar", {".......", "...1...", "...1...", ".1@111.", "...1...", "...1...", "......."}, 1},
      {"two fives crossing, on the stem", {".......", "...1...", "...@...", ".11111.", "...1...", "...1...", "......."}, 2},
      {"two sevens crossing", {"...1...", "...1...", "...1...", "111@111", "...1...", "...1...", "...1..."}, 5},
      {"two fives crossing off centre", {"..1....", "..1....", "11@11..", "..1....", "..1....", ".......", "......."}, 5},
      // Edges and corners: nothing off the board counts or is read.
      {"corner, L along both edges", {"@11....", "1......", "1......", ".......", ".......", ".......", "......."}, 3},
      {"corner, line of seven and line of seven", {"@111111", "1......", "1......", "1......", "1......", "1......", "1......"}, 3},
      {"bottom right corner, four up", {".......", ".......", ".......", "......1", "......1", "......1", "......@"}, 2},
      {"bottom right corner, four left", {".......", ".......", ".......", ".......", ".......", ".......", "...111@"}, 1},
      {"top edge, five with arm down", {".11@11.", "...1...", "...1...", ".......", ".......", ".......", "......."}, 4},
      {"left edge, five down with arm right", {".......", "1......", "1......", "@11....", "1......", "1......", "......."}, 4},
      {"top edge, five and a one-cell column", {"11@11..", "..1....", ".......", ".......", ".......", ".......", "......."}, 3},
      // Only the graded kind counts; marks and empty cells break a line.
      {"another kind's line of four", {".......", ".......", ".......", ".@222..", ".......", ".......", "......."}, 0},
      {"line broken by a second-unit mark", {".......", ".......", ".......", ".@1b1..", ".......", ".......", "......."}, 0},
      {"line broken by a first-unit mark", {".......", "...1...", "...a...", "...@...", "...1...", "...1...", "......."}, 0},
      {"mixed kinds around a cross", {".......", "...2...", "...1...", ".21@12.", "...1...", "...2...", "......."}, 3},
  };
  for (const ShapeCase& sc : cases) expectGrade(parse(sc.pic), sc.grade, sc.name);
}

// The grade told by the runs of like cells outward from the tested cell.
int gradeByRuns(const int grid[7][7], int row, int col, int kind) {
  auto run = [&](int dr, int dc) {
    int n = 0;
    for (int r = row + dr, c = col + dc; r >= 0 && r < 7 && c >= 0 && c < 7 && grid[r][c] == kind;
         r += dr, c += dc)
      ++n;
    return n;
  };
  const int up = run(-1, 0), down = run(1, 0), left = run(0, -1), right = run(0, 1);
  if (up >= 2 && down >= 2 && left >= 2 && right >= 2) return 5;
  if ((up >= 2 && down >= 2 && (left >= 2 || right >= 2)) ||
      (left >= 2 && right >= 2 && (up >= 2 || down >= 2)))
    return 4;
  if ((left + right >= 2 && up + down >= 2) || (left >= 2 && right >= 2) || (up >= 2 && down >= 2))
    return 3;
  if (up + down >= 3) return 2;
  if (left + right >= 3) return 1;
  return 0;
}

TEST(CheckrowGrade, AgreesWithTheRunsThroughTheCellOnRandomBoards) {
  std::mt19937 rng(20261226);
  // Mostly two kinds, so long lines and crossings are common; now and then an
  // empty cell, a swap mark or a third kind.
  const int pool[] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0, -1, -2, 3};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pool)) - 1);
  int seen[6] = {};
  for (int board = 0; board < 20000; ++board) {
    int grid[7][7];
    for (auto& row : grid)
      for (int& cell : row) cell = pool[pick(rng)];
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c)
        for (int kind : {1, 2}) {
          const int expected = gradeByRuns(grid, r, c, kind);
          const int got = checkrow(grid, r, c, kind);
          ++seen[expected];
          if (got != expected) {
            std::string b;
            for (auto& row : grid) {
              for (int cell : row) b += std::to_string(cell) + " ";
              b += "\n";
            }
            FAIL() << "kind " << kind << " at (" << r << "," << c << "): checkrow " << got
                   << ", runs " << expected << "\n"
                   << b;
          }
        }
  }
  // Every grade came up often enough for the comparison to mean something.
  for (int grade = 0; grade <= 5; ++grade) EXPECT_GT(seen[grade], 100) << "grade " << grade;
}

TEST(Firepowerup, EachGradeCreatesItsBlastsAtTheirAnchors) {
  struct Case {
    int grade;
    int column, row, bomb;
  };
  const Case cases[] = {{-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 0},
                        {3, 1, 1, 0},  {4, 1, 1, 1}, {5, 1, 1, 1}, {6, 0, 0, 0}};
  for (const Case& c : cases) {
    PlayFixture f(1, kQuiet);
    f.runTo(55);
    const double x = cellX(4), y = cellY(2);
    firepowerup(*f.rt, c.grade, x, y);
    EXPECT_EQ(f.rt->count<Desvline>(), c.column) << "grade " << c.grade;
    EXPECT_EQ(f.rt->count<Deshline>(), c.row) << "grade " << c.grade;
    EXPECT_EQ(f.rt->count<Bomb9>(), c.bomb) << "grade " << c.grade;
    // The column and row blasts show as lightning; the bomb has none.
    EXPECT_EQ(f.rt->count<Effectvline>(), c.column) << "grade " << c.grade;
    EXPECT_EQ(f.rt->count<Effecthline>(), c.row) << "grade " << c.grade;
    f.rt->forEach<Desvline>([&](Desvline& b) {
      EXPECT_EQ(b.x, x);
      EXPECT_EQ(b.y, 290);
    });
    f.rt->forEach<Deshline>([&](Deshline& b) {
      EXPECT_EQ(b.x, 10);
      EXPECT_EQ(b.y, y);
    });
    f.rt->forEach<Bomb9>([&](Bomb9& b) {
      EXPECT_EQ(b.x, x);
      EXPECT_EQ(b.y, y);
    });
    // A blast lives 6 frames, its lightning 15.
    f.step(5);
    EXPECT_EQ(f.rt->count<Desvline>() + f.rt->count<Deshline>() + f.rt->count<Bomb9>(),
              c.column + c.row + c.bomb);
    f.step(1);
    EXPECT_EQ(f.rt->count<Desvline>() + f.rt->count<Deshline>() + f.rt->count<Bomb9>(), 0);
    EXPECT_EQ(f.rt->count<Effectvline>() + f.rt->count<Effecthline>(), c.column + c.row);
    f.step(9);
    EXPECT_EQ(f.rt->count<Effectvline>() + f.rt->count<Effecthline>(), 0);
  }
}

// Touches for a swap of (r1,c1) onto (r2,c2), starting at frame `at`.
void swap(PlayFixture& f, int at, int r1, int c1, int r2, int c2) {
  f.runTo(at - 1);
  f.downAt(r1, c1);
  f.runTo(at);
  f.moveTo(r2, c2);
  f.runTo(at + 1);
  f.up();
}

TEST(PowerupGradeAtRest, KeptSwapReplacesBothGradesAndAReturnedOneKeepsThem) {
  // Row 3 reads 6 6 4 6: the 6 above the 4 drops into a line of four.
  Board b = kQuiet;
  b[2][2] = 6;
  b[3] = {6, 6, 4, 6, 1, 2, 3};
  {
    PlayFixture f(1, b);
    f.runTo(52);
    Unit* a = f.unitAt(2, 2);
    Unit* other = f.unitAt(3, 2);
    a->powerup = 5;
    other->powerup = 3;
    swap(f, 53, 2, 2, 3, 2);
    f.runTo(65);  // both arrived
    EXPECT_EQ(a->uv, 3);
    EXPECT_EQ(a->powerup, 1);
    EXPECT_EQ(other->uv, 2);
    EXPECT_EQ(other->powerup, 0) << "a kept swap replaces the grade, 0 included";
  }
  {
    // (0,0) onto (0,1) makes no line: both go back with their grades.
    PlayFixture f(1, b);
    f.runTo(52);
    Unit* a = f.unitAt(0, 0);
    Unit* other = f.unitAt(0, 1);
    a->powerup = 4;
    other->powerup = 2;
    swap(f, 53, 0, 0, 0, 1);
    f.runTo(70);
    EXPECT_EQ(f.unitAt(0, 0), a);
    EXPECT_EQ(f.unitAt(0, 1), other);
    EXPECT_EQ(a->powerup, 4);
    EXPECT_EQ(other->powerup, 2);
  }
}

TEST(PowerupGradeAtRest, SupportedLandingGradesTheShapeItCompletesAndFiresIt) {
  // The 7s in column 2 vanish; the 6 above them lands in (5,2), where it
  // completes 6 6 _ 6 into a line of four: grade 1, a column blast later.
  Board b = kQuiet;
  b[2][2] = 6;
  b[3][2] = 7;
  b[4][2] = 7;
  b[5] = {6, 6, 7, 6, 5, 1, 2};
  PlayFixture f(1, b, {2, 1, 1});
  Unit* six = nullptr;
  f.runTo(49);
  six = f.unitAt(2, 2);
  ASSERT_TRUE(six);
  ASSERT_TRUE(f.runUntil([&] { return six->uv == 5 && six->checkon == 1; }, 200));
  EXPECT_EQ(six->powerup, 1);
  // It keeps the grade until its line vanishes and then fires its column.
  ASSERT_TRUE(f.runUntil([&] { return f.rt->exists<Desvline>(); }, 300));
  EXPECT_EQ(f.rt->count<Desvline>(), 1);
  f.rt->forEach<Desvline>([&](Desvline& d) { EXPECT_EQ(d.x, cellX(2)); });
  EXPECT_EQ(f.rt->count<Deshline>(), 0);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(f.g().grid[r][2], 0) << "row " << r;
  for (int c : {0, 1, 3}) EXPECT_EQ(f.g().grid[5][c], 0) << "column " << c;
}

TEST(PowerupGradeAtRest, FillLinesAreNotGradedAndFireNothing) {
  // A ready-made line of five along row 3 and a cross at the board fill's end.
  Board b = kQuiet;
  b[3] = {6, 6, 6, 6, 6, 2, 3};
  b[2][2] = 6;
  b[4][2] = 6;
  PlayFixture f(1, b);
  f.runTo(50);
  for (Unit* u : f.units()) EXPECT_EQ(u->powerup, 0);
  bool blasted = false;
  f.runUntil([&] {
    blasted |= f.rt->exists<Desvline>() || f.rt->exists<Deshline>() || f.rt->exists<Bomb9>();
    return f.g().destroyon == 0 && f.g().score > 0;
  });
  EXPECT_FALSE(blasted);
  // Seven units of the line and the cross: 10 + 20 + ... + 70.
  EXPECT_EQ(f.g().score, 280);
}

}  // namespace
