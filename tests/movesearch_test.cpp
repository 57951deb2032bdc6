// The move search: which windows each direction tests, how hits are counted,
// its guard and its report, and the pass as a whole against a brute-force
// try of every swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/lines.h"
#include "tests/boards.h"

using testing_support::anyLine;
using testing_support::Board;
using testing_support::lineFreeBoard;
using testing_support::PlayFixture;
using testing_support::swapMakesLine;
using testing_support::withCells;

namespace {

constexpr int K = 6;  // a kind the line-free board never holds

enum Dir { kUp, kDown, kLeft, kRight };
constexpr int kDirOffset[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
const char* const kDirName[4] = {"up", "down", "left", "right"};

struct Window {
  const char* name;
  int r1, c1, r2, c2;
};
const Window kWindows[6] = {{"N2", -1, 0, -2, 0}, {"S2", 1, 0, 2, 0},  {"W2", 0, -1, 0, -2},
                            {"E2", 0, 1, 0, 2},   {"WE", 0, -1, 0, 1}, {"NS", -1, 0, 1, 0}};

bool onBoard(int r, int c) { return r >= 0 && r < 7 && c >= 0 && c < 7; }

// The windows that the unit at (r, c) tests toward `d`, found by asking
// lineCount, with the unit's cell left out, about each window on its own.
std::set<std::string> testedWindows(int r, int c, Dir d) {
  std::set<std::string> out;
  const int tr = r + kDirOffset[d][0], tc = c + kDirOffset[d][1];
  if (!onBoard(tr, tc)) return out;
  for (const Window& w : kWindows) {
    const int ar = tr + w.r1, ac = tc + w.c1, br = tr + w.r2, bc = tc + w.c2;
    if (!onBoard(ar, ac) || !onBoard(br, bc)) continue;
    int grid[7][7] = {};
    grid[ar][ac] = grid[br][bc] = K;
    if (lineCount(grid, tr, tc, K, r, c) == 1) out.insert(w.name);
  }
  return out;
}

TEST(MoveSearchWindows, TheWindowsOfSomeUnitCells) {
  using S = std::set<std::string>;
  struct Case {
    int r, c;
    S dirs[4];  // up, down, left, right; empty when skipped
  };
  const Case cases[] = {
      {0, 0, {{}, {"S2", "E2"}, {}, {"S2", "E2"}}},
      {1, 0, {{"E2"}, {"S2", "E2"}, {}, {"S2", "E2", "NS"}}},
      {1, 1, {{"E2", "WE"}, {"S2", "E2", "WE"}, {"S2", "NS"}, {"S2", "E2", "NS"}}},
      {3, 3,
       {{"N2", "W2", "E2", "WE"}, {"S2", "W2", "E2", "WE"}, {"N2", "S2", "W2", "NS"},
        {"N2", "S2", "E2", "NS"}}},
      {6, 6, {{"N2", "W2"}, {}, {"N2", "W2"}, {}}},
  };
  for (const Case& k : cases)
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(testedWindows(k.r, k.c, static_cast<Dir>(d)), k.dirs[d])
          << "(" << k.r << "," << k.c << ") " << kDirName[d];
}

TEST(MoveSearchWindows, WhichWindowEachDirectionTestsForEveryCell) {
  // Per direction, for each window: the unit cells (row v, column h) for
  // which it is tested. A direction runs for the cells its bound allows.
  using Rule = bool (*)(int v, int h);
  struct Row {
    Dir dir;
    Rule runs, n2, s2, w2, e2, we, ns;
  };
  const auto never = [](int, int) { return false; };
  const Row table[] = {
      {kUp, [](int v, int) { return v >= 1; }, [](int v, int) { return v >= 3; }, never,
       [](int, int h) { return h >= 2; }, [](int, int h) { return h <= 4; },
       [](int, int h) { return h >= 1 && h <= 5; }, never},
      {kDown, [](int v, int) { return v <= 5; }, never, [](int v, int) { return v <= 3; },
       [](int, int h) { return h >= 2; }, [](int, int h) { return h <= 4; },
       [](int, int h) { return h >= 1 && h <= 5; }, never},
      {kLeft, [](int, int h) { return h >= 1; }, [](int v, int) { return v >= 2; },
       [](int v, int) { return v <= 4; }, [](int, int h) { return h >= 3; }, never, never,
       [](int v, int) { return v >= 1 && v <= 5; }},
      {kRight, [](int, int h) { return h <= 5; }, [](int v, int) { return v >= 2; },
       [](int v, int) { return v <= 4; }, never, [](int, int h) { return h <= 3; }, never,
       [](int v, int) { return v >= 1 && v <= 5; }},
  };
  int total = 0;
  std::map<int, int> perDirection;  // windows to test -> how many (unit, direction)
  for (const Row& row : table)
    for (int v = 0; v < 7; ++v)
      for (int h = 0; h < 7; ++h) {
        std::set<std::string> expect;
        if (row.runs(v, h)) {
          const Rule rules[6] = {row.n2, row.s2, row.w2, row.e2, row.we, row.ns};
          for (int w = 0; w < 6; ++w)
            if (rules[w](v, h)) expect.insert(kWindows[w].name);
          perDirection[static_cast<int>(expect.size())] += 1;
        }
        const auto got = testedWindows(v, h, row.dir);
        EXPECT_EQ(got, expect) << "(" << v << "," << h << ") " << kDirName[row.dir];
        total += static_cast<int>(got.size());
      }
  EXPECT_EQ(total, 472);
  EXPECT_EQ(perDirection, (std::map<int, int>{{1, 16}, {2, 48}, {3, 56}, {4, 48}}))
      << "per direction: 4, 12, 14 and 12 of its 42 units";
}

// A real game on a literal board, run past the level's first search pass;
// then one unit's search is run again on its own.
struct Searched {
  int hits;
  int uvcm, uhcm;
};

Searched searchAgain(PlayFixture& f, int r, int c) {
  Unit* u = f.unitAt(r, c);
  EXPECT_NE(u, nullptr);
  u->movedai = 0;
  f.g().countmove = 0;
  u->movesearch();
  return {f.g().countmove, u->uvcm, u->uhcm};
}

TEST(MoveSearchHits, OneHitPerMatchingWindowOfTheFirstDirectionWithAny) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // kind K; the unit's own cell among them
    int r, c;                                // the unit
    int hits, uvcm, uhcm;
  };
  const Case cases[] = {
      {"up: N2 and WE", {{3, 3}, {1, 3}, {0, 3}, {2, 2}, {2, 4}}, 3, 3, 2, 2, 3},
      {"windows through the own cell are left out", {{3, 3}, {1, 3}, {4, 3}}, 3, 3, 0, 3, 4},
      {"up: four windows", {{4, 3}, {2, 3}, {1, 3}, {3, 1}, {3, 2}, {3, 4}, {3, 5}}, 4, 3, 4, 3, 3},
      {"up: a line of four counts two", {{4, 3}, {3, 1}, {3, 2}, {3, 4}}, 4, 3, 2, 3, 3},
      {"only the first direction with a hit counts",
       {{3, 3}, {2, 1}, {2, 2}, {5, 3}, {6, 3}, {4, 1}, {4, 2}, {4, 4}, {4, 5}}, 3, 3, 1, 2, 3},
      {"only right has a hit", {{3, 3}, {3, 5}, {3, 6}}, 3, 3, 1, 3, 4},
      {"row 0 a a b a: left from (0,3)", {{0, 0}, {0, 1}, {0, 3}}, 0, 3, 1, 0, 2},
      {"row 0 a a b a: nothing from (0,1)", {{0, 0}, {0, 1}, {0, 3}}, 0, 1, 0, 0, 2},
      {"corner (0,0), right: E2", {{0, 0}, {0, 2}, {0, 3}}, 0, 0, 1, 0, 1},
      {"corner (6,6), up: N2", {{6, 6}, {4, 6}, {3, 6}}, 6, 6, 1, 5, 6},
  };
  for (const Case& k : cases) {
    const Board board = withCells(K, k.cells);
    ASSERT_FALSE(anyLine(board)) << k.what;
    PlayFixture f(1, board);
    f.runTo(52);
    const Searched s = searchAgain(f, k.r, k.c);
    EXPECT_EQ(s.hits, k.hits) << k.what;
    EXPECT_EQ(s.uvcm * 10 + s.uhcm, k.uvcm * 10 + k.uhcm) << k.what << ": last target";
    EXPECT_EQ(f.unitAt(k.r, k.c)->movedai, k.hits > 0 ? 1 : 0) << k.what;
  }
}

TEST(MoveSearchHits, TheTargetCellIsNotReadAndMarksMatchNoKind) {
  // The unit at (3,3) has two hits up, through N2 ((1,3), (0,3)) and WE
  // ((2,2), (2,4)) at its target (2,3).
  const Board board = withCells(K, {{3, 3}, {1, 3}, {0, 3}, {2, 2}, {2, 4}});
  struct Case {
    int r, c, value, hits;
  };
  const Case cases[] = {
      {2, 3, K, 2}, {2, 3, 0, 2}, {2, 3, -1, 2}, {2, 3, -2, 2},  // the target cell
      {0, 3, 0, 1}, {0, 3, -1, 1}, {2, 4, -2, 1},                // a cell of a window
  };
  for (const Case& k : cases) {
    PlayFixture f(1, board);
    f.runTo(52);
    f.g().grid[k.r][k.c] = k.value;
    EXPECT_EQ(searchAgain(f, 3, 3).hits, k.hits) << "(" << k.r << "," << k.c << ") = " << k.value;
  }
}

TEST(MoveSearchGuard, AFailedGuardSearchesNothingButStillReports) {
  const Board board = withCells(K, {{3, 3}, {1, 3}, {0, 3}, {2, 2}, {2, 4}});
  struct Case {
    const char* what;
    void (*spoil)(Globals&, Unit&);
  };
  const Case cases[] = {
      {"nothing spoilt", [](Globals&, Unit&) {}},
      {"play not running", [](Globals& g, Unit&) { g.gamestart = 0; }},
      {"swap in flight", [](Globals& g, Unit&) { g.moveon = 1; }},
      {"second unit on its leg", [](Globals&, Unit& u) { u.move = 1; }},
      {"in a fall step", [](Globals&, Unit& u) { u.movestep = 1; }},
      {"not settled", [](Globals&, Unit& u) { u.checkon = 0; }},
      {"marked", [](Globals&, Unit& u) { u.destroy = 1; }},
      {"refill phase", [](Globals& g, Unit&) { g.cre = 1; }},
      {"refill debt", [](Globals& g, Unit&) { g.unitcre = 1; }},
  };
  for (const Case& k : cases) {
    PlayFixture f(1, board);
    f.runTo(52);
    Unit* u = f.unitAt(3, 3);
    u->movedai = 0;
    u->checkok = 0;
    f.g().countmove = 0;
    f.g().unitcheckmove = 0;
    k.spoil(f.g(), *u);
    u->movesearch();
    EXPECT_EQ(f.g().countmove, k.what == cases[0].what ? 2 : 0) << k.what;
    EXPECT_EQ(f.g().unitcheckmove, 1) << k.what;
    EXPECT_EQ(u->checkok, 1) << k.what;
  }
}

TEST(MoveSearchGuard, UnitsMarkedBeforeTheirSearchStillCountInTheCensus) {
  // A ready-made line is marked in frame 49, the searches armed then run in
  // frame 52: the three marked units find nothing but report.
  PlayFixture f(1, withCells(K, {{3, 2}, {3, 3}, {3, 4}}));
  f.runTo(51);
  EXPECT_EQ(f.g().destroycount, 3);
  EXPECT_EQ(f.g().unitcheckmove, 0);
  f.runTo(52);
  EXPECT_EQ(f.g().unitcheckmove, 49);
  int marked = 0;
  for (Unit* u : f.units()) {
    EXPECT_EQ(u->checkok, 1);
    if (u->destroy == 1) {
      ++marked;
      EXPECT_EQ(u->movedai, 0);
    }
  }
  EXPECT_EQ(marked, 3);
  f.runTo(60);
  EXPECT_EQ(f.g().unitcheckmove, 49) << "no unit searches twice";
}

// A random full board without a line, drawn cell by cell from kinds 1 to n.
Board randomLineFreeBoard(std::mt19937& rng, int kinds) {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c)
      do {
        b[r][c] = std::uniform_int_distribution<int>(1, kinds)(rng);
      } while ((c >= 2 && b[r][c - 1] == b[r][c] && b[r][c - 2] == b[r][c]) ||
               (r >= 2 && b[r - 1][c] == b[r][c] && b[r - 2][c] == b[r][c]));
  return b;
}

// Kinds by cell parity, on which no swap makes a line, with a few cells
// changed at random (which may open a move).
Board nearlyStuckBoard(std::mt19937& rng) {
  std::vector<int> kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::shuffle(kinds.begin(), kinds.end(), rng);
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = kinds[(r % 2) * 2 + (c % 2)];
  const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
  for (int i = 0; i < changes; ++i) {
    std::uniform_int_distribution<int> cell(0, 6), kind(1, 9);
    const int r = cell(rng), c = cell(rng), old = b[r][c];
    b[r][c] = kind(rng);
    if (anyLine(b)) b[r][c] = old;
  }
  return b;
}

bool someSwapMakesALine(const Board& b) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      if (c < 6 && swapMakesLine(b, r, c, r, c + 1)) return true;
      if (r < 6 && swapMakesLine(b, r, c, r + 1, c)) return true;
    }
  return false;
}

TEST(MoveSearchPass, CountmoveIsAboveZeroExactlyWhenSomeSwapMakesALine) {
  std::mt19937 rng(20261226);
  int withMove = 0, without = 0;
  for (int i = 0; i < 400; ++i) {
    // Random boards nearly always have a move; nearly stuck ones often not.
    const Board board = i % 2 ? nearlyStuckBoard(rng) : randomLineFreeBoard(rng, 4 + i % 6);
    ASSERT_FALSE(anyLine(board));
    const bool expect = someSwapMakesALine(board);
    PlayFixture f(1, board);
    f.runTo(53);
    ASSERT_EQ(f.g().unitcheckmove, 49);
    EXPECT_EQ(f.g().countmove > 0, expect) << "board " << i << ", countmove " << f.g().countmove;
    (expect ? withMove : without) += 1;
  }
  EXPECT_GE(withMove, 100);
  EXPECT_GE(without, 100);
}


}  // namespace
