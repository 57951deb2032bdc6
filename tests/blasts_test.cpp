// Column, row and bomb blasts on the play screen: what each grade clears,
// swaps that make lines of four, chains, falling units, double hits, the
// particle bursts of a hit, and a reshuffle whose blasts meet its own units.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "board/effects.h"
#include "board/powerups.h"
#include "tests/boards.h"
#include "tests/play_fixture.h"

using testing_support::Board;
using testing_support::PlayFixture;

namespace {

const Board& kQuiet = testing_support::kOneMoveBoard;

using Cells = std::set<std::pair<int, int>>;

Cells row(int r) {
  Cells s;
  for (int c = 0; c < 7; ++c) s.insert({r, c});
  return s;
}
Cells column(int c) {
  Cells s;
  for (int r = 0; r < 7; ++r) s.insert({r, c});
  return s;
}
Cells block(int r, int c) {
  Cells s;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if (r + dr >= 0 && r + dr < 7 && c + dc >= 0 && c + dc < 7) s.insert({r + dr, c + dc});
  return s;
}
Cells operator|(Cells a, const Cells& b) {
  a.insert(b.begin(), b.end());
  return a;
}
Cells emptyCells(PlayFixture& f) {
  Cells s;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c)
      if (f.g().grid[r][c] == 0) s.insert({r, c});
  return s;
}
std::string show(const Cells& s) {
  std::string out;
  for (const auto& [r, c] : s) out += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
  return out;
}
int pointsFor(int units) { return 10 * units * (units + 1) / 2; }

// The only unit of a kind on the board, or null.
Unit* onlyOfKind(PlayFixture& f, int kind) {
  Unit* found = nullptr;
  for (Unit* u : f.units())
    if (u->unitid == kind) found = u;
  return found;
}

TEST(BlastGrade, WhatAVanishingGradedUnitClears) {
  // A ready-made line of three 6s down column 3; its middle unit holds the
  // grade. The three vanish together in frame 78 and the grade's blasts hit
  // in that frame, before anything falls.
  Board b = kQuiet;
  b[2][3] = b[3][3] = b[4][3] = 6;
  const Cells line = {{2, 3}, {3, 3}, {4, 3}};
  struct Case {
    int grade;
    Cells cleared;
    int lightningDown, lightningAcross, bombs;
  };
  const Case cases[] = {
      {0, line, 0, 0, 0},
      {1, column(3), 1, 0, 0},
      {2, line | row(3), 0, 1, 0},
      {3, column(3) | row(3), 1, 1, 0},
      {4, column(3) | row(3) | block(3, 3), 1, 1, 1},
      {5, column(3) | row(3) | block(3, 3), 1, 1, 1},
  };
  for (const Case& c : cases) {
    PlayFixture f(1, b);
    f.runTo(30);
    f.unitAt(3, 3)->powerup = c.grade;
    f.runTo(77);
    EXPECT_TRUE(emptyCells(f).empty()) << "grade " << c.grade;
    f.runTo(78);
    EXPECT_EQ(emptyCells(f), c.cleared)
        << "grade " << c.grade << ": " << show(emptyCells(f)) << " vs " << show(c.cleared);
    EXPECT_EQ(f.unitCount(), 49 - static_cast<int>(c.cleared.size()));
    EXPECT_EQ(f.rt->count<Effectvline>(), c.lightningDown) << "grade " << c.grade;
    EXPECT_EQ(f.rt->count<Effecthline>(), c.lightningAcross) << "grade " << c.grade;
    EXPECT_EQ(f.rt->count<Bomb9>(), c.bombs) << "grade " << c.grade;
    // Blasted units score like removed ones: the n-th removed unit 10 x n.
    EXPECT_EQ(f.g().score, pointsFor(static_cast<int>(c.cleared.size()))) << "grade " << c.grade;
    EXPECT_EQ(f.g().destroycount, 0);
    // One destruction sound for all units gone in the frame; a thunder per
    // lightning.
    auto plays = [&](const char* name) {
      int n = 0;
      for (const auto& e : f.headless->audio.events())
        n += e.frame == f.rt->frame() && e.name == name && e.kind == plat::HeadlessAudio::Event::kPlay;
      return n;
    };
    EXPECT_EQ(plays("sd_des"), 1) << "grade " << c.grade;
    EXPECT_EQ(plays("sd_thunderhit"), c.lightningDown + c.lightningAcross) << "grade " << c.grade;
  }
}

TEST(BlastGrade, SwapThatMakesALineOfFourFiresTheGradeOfTheUnitThatCompletedIt) {
  struct Case {
    const char* name;
    Board board;
    int fromR, fromC, toR, toC;
    int grade;
    Cells cleared;
    // Units of the line that step before the first unit see the swap still
    // in flight in its arrival frame, mark one frame later and go one later.
    Cells late;
  };
  Board across = kQuiet;  // row 3: 6 6 4 6, a 6 above the 4
  across[2][2] = 6;
  across[3] = {6, 6, 4, 6, 1, 2, 3};
  Board down = kQuiet;  // column 4: 6 _ 6 6 from row 3, a 6 right of the gap
  down[3][4] = down[5][4] = down[6][4] = 6;
  down[4][5] = 6;
  const Case cases[] = {
      {"horizontal four: the line and the column", across, 2, 2, 3, 2, 1,
       column(2) | Cells{{3, 0}, {3, 1}, {3, 3}}, {}},
      {"vertical four: the line and the row", down, 4, 5, 4, 4, 2,
       row(4) | Cells{{5, 4}, {6, 4}}, {{3, 4}}},
  };
  for (const Case& c : cases) {
    PlayFixture f(1, c.board);
    f.runTo(52);
    Unit* a = f.unitAt(c.fromR, c.fromC);
    f.downAt(c.fromR, c.fromC);
    f.runTo(53);
    f.moveTo(c.toR, c.toC);
    f.runTo(54);  // the swap's first frame
    f.up();
    f.runTo(64);  // the first unit arrives and its line is marked
    EXPECT_EQ(a->uv, c.toR) << c.name;
    EXPECT_EQ(a->uh, c.toC) << c.name;
    EXPECT_EQ(a->powerup, c.grade) << c.name;
    EXPECT_TRUE(a->vanishing()) << c.name;
    f.runTo(92);
    EXPECT_TRUE(emptyCells(f).empty()) << c.name;
    f.runTo(93);  // the line goes; its blast hits in the same frame
    EXPECT_EQ(emptyCells(f), c.cleared) << c.name << ": " << show(emptyCells(f));
    EXPECT_EQ(f.g().score, pointsFor(static_cast<int>(c.cleared.size()))) << c.name;
    for (const auto& [r, col] : c.late) {
      ASSERT_NE(f.unitAt(r, col), nullptr) << c.name;
      EXPECT_TRUE(f.unitAt(r, col)->vanishing()) << c.name;
    }
    f.runTo(94);  // units above the cleared cells start to fall meanwhile
    for (const auto& [r, col] : c.late) EXPECT_EQ(f.g().grid[r][col], 0) << c.name;
    const int gone = static_cast<int>((c.cleared | c.late).size());
    EXPECT_EQ(f.unitCount(), 49 - gone) << c.name;
    EXPECT_EQ(f.g().score, pointsFor(gone)) << c.name;
    // Falls and refills follow, and the board comes back whole.
    ASSERT_TRUE(f.runUntil([&] { return f.g().playon == 1 && boardAtRest(f.g()); }, 600))
        << c.name;
    std::string why;
    EXPECT_EQ(f.unitCount(), 49) << c.name;
    EXPECT_TRUE(f.gridAgreesWithUnits(&why)) << c.name << ": " << why;
  }
}

TEST(BlastChain, BlastedGradedUnitsFireTheirOwnBlastsInTurn) {
  // (3,3) fires its column, which meets (5,3) holding a row blast, whose row
  // meets (5,0) holding a column blast.
  PlayFixture f(1, kQuiet);
  f.runTo(55);
  f.unitAt(3, 3)->powerup = 1;
  f.unitAt(5, 3)->powerup = 2;
  f.unitAt(5, 0)->powerup = 1;
  f.blast(3, 3);
  EXPECT_EQ(f.rt->count<Desvline>(), 1);
  EXPECT_EQ(f.rt->count<Deshline>(), 0);

  f.runTo(56);
  EXPECT_EQ(f.unitAt(5, 3), nullptr);
  ASSERT_EQ(f.rt->count<Deshline>(), 1);
  f.rt->forEach<Deshline>([](Deshline& d) { EXPECT_EQ(d.y, cellY(5)); });

  f.runTo(57);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(f.g().grid[5][c], 0) << "row 5, column " << c;
  ASSERT_EQ(f.rt->count<Desvline>(), 2);
  int firstColumn = 0;
  f.rt->forEach<Desvline>([&](Desvline& d) { firstColumn += d.x == cellX(0); });
  EXPECT_EQ(firstColumn, 1);

  f.runTo(58);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(f.g().grid[r][0], 0) << "column 0, row " << r;
  // Units of grade 0 end the chain.
  EXPECT_EQ(f.rt->count<Desvline>(), 2);
  EXPECT_EQ(f.rt->count<Deshline>(), 1);
  EXPECT_EQ(f.rt->count<Bomb9>(), 0);
  EXPECT_EQ(f.g().destroycount, 0);
}

TEST(BlastAndFalls, UnitFallingThroughABlastSurvives) {
  // The column blast of (3,3) empties column 3; the cho4 above it is already
  // falling when the blast strikes, passes through, and lands in (6,3) after
  // the blast has gone.
  Board b = kQuiet;
  b[2][3] = 9;
  PlayFixture f(1, b);
  f.runTo(55);
  f.unitAt(3, 3)->powerup = 1;
  f.blast(3, 3);
  Unit* faller = onlyOfKind(f, 9);
  f.runTo(56);
  EXPECT_EQ(faller->movestep, 1);
  EXPECT_EQ(f.g().grid[0][3], 0);
  EXPECT_EQ(f.g().grid[1][3], 0);
  EXPECT_EQ(f.g().grid[6][3], 0);
  f.runTo(60);  // the blast's last frame
  ASSERT_EQ(onlyOfKind(f, 9), faller);
  f.runTo(61);
  EXPECT_FALSE(f.rt->exists<Desvline>());
  f.runTo(64);
  ASSERT_EQ(onlyOfKind(f, 9), faller);
  EXPECT_EQ(faller->uv, 6);
  EXPECT_EQ(faller->checkon, 1);
}

TEST(BlastAndFalls, UnitLandingInABlastIsDestroyed) {
  // The row blast of (4,3) lives through frame 60. The cho4 above (4,3)
  // falls into it, touching it on the way down unharmed, and is destroyed
  // when it lands there in frame 58.
  Board b = kQuiet;
  b[3][3] = 9;
  PlayFixture f(1, b);
  f.runTo(55);
  f.unitAt(4, 3)->powerup = 2;
  f.blast(4, 3);
  Unit* faller = onlyOfKind(f, 9);
  f.runTo(57);
  ASSERT_EQ(onlyOfKind(f, 9), faller);
  EXPECT_EQ(faller->movestep, 1);
  EXPECT_EQ(faller->y, cellY(4));
  f.runTo(58);
  EXPECT_EQ(onlyOfKind(f, 9), nullptr);
  EXPECT_EQ(f.g().grid[4][3], 0);
  // The rest of row 3 lands in row 4 a frame later and goes the same way.
  f.runTo(59);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(f.g().grid[4][c], 0) << "column " << c;
  // (4,3), the rest of row 4, the cho4, the rest of row 3.
  EXPECT_EQ(f.g().unitcre, 1 + 6 + 1 + 6) << "destroyed units";
}

TEST(BlastAndFalls, RefillUnitMadeInABlastedRowWhileTheBlastLivesIsDestroyed) {
  // A ready-made line of three along the top row, its middle unit holding a
  // row blast: row 0 goes in frame 78. The first refill unit comes to stand
  // in (0,6) in frame 82, inside the blast's life, and goes at once; the
  // next one, in frame 88, stays.
  Board b = kQuiet;
  b[0][0] = b[0][1] = b[0][2] = 6;
  PlayFixture f(1, b, {1, 2, 1, 2, 1, 2, 1, 2});
  f.runTo(30);
  f.unitAt(0, 1)->powerup = 2;
  f.runTo(78);
  EXPECT_EQ(emptyCells(f), row(0));
  EXPECT_EQ(f.g().unitcre, 7);
  f.runTo(81);
  EXPECT_EQ(f.unitCount(), 42);
  f.runTo(82);
  EXPECT_EQ(f.g().grid[0][6], 0);
  EXPECT_EQ(f.unitCount(), 42);
  EXPECT_EQ(f.g().unitcre, 7) << "one refill unit made, and destroyed again";
  // Scored at the refill debt it leaves: 10 x 7.
  EXPECT_EQ(f.g().score, pointsFor(7) + 70);
  f.runTo(88);
  EXPECT_EQ(f.unitCount(), 43);
  ASSERT_NE(f.unitAt(0, 6), nullptr);
  f.runTo(95);
  EXPECT_NE(f.unitAt(0, 6), nullptr);
}

TEST(BlastHit, UnitTouchedByTwoBlastsIsDestroyedAndFiresOnce) {
  // (5,5) holds grade 4 and is struck in one frame by the row blast of (5,2)
  // and the column blast of (2,5).
  PlayFixture f(1, kQuiet);
  f.runTo(55);
  f.unitAt(5, 2)->powerup = 2;
  f.unitAt(2, 5)->powerup = 1;
  f.unitAt(5, 5)->powerup = 4;
  f.blast(5, 2);
  f.blast(2, 5);
  const int64_t scoreBefore = f.g().score;
  f.runTo(56);
  EXPECT_EQ(f.unitAt(5, 5), nullptr);
  EXPECT_EQ(f.rt->count<Bomb9>(), 1);
  EXPECT_EQ(f.rt->count<Desvline>(), 2);
  EXPECT_EQ(f.rt->count<Deshline>(), 2);
  EXPECT_EQ(f.g().destroycount, 0);
  // Row 5 but (5,2), with (5,5) counted once, and column 5 but (2,5) and
  // (1,5), which was falling into (2,5): 6 + 4.
  EXPECT_EQ(f.g().unitcre - 2, 10);
  EXPECT_EQ(f.g().score - scoreBefore, pointsFor(12) - pointsFor(2));
}

TEST(BlastHit, BurstsPerKind) {
  // (0,2) fires its row and column; the victims hold every kind. A blast hit
  // shows a burst of its own on kinds 1-7, on top of the one every destroyed
  // unit shows.
  Board b = kQuiet;
  b[0] = {1, 8, 3, 9, 2, 6, 7};
  b[4][2] = 8;
  b[6][2] = 9;
  PlayFixture f(1, b);
  f.runTo(55);
  ASSERT_EQ(f.rt->count<Effect>(), 0);
  f.unitAt(0, 2)->powerup = 3;
  Cells victims = row(0) | column(2);
  victims.erase({0, 2});
  int kindAt[7][7];
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) kindAt[r][c] = f.g().grid[r][c];
  f.blast(0, 2);
  f.runTo(56);
  auto burstsAt = [&](int r, int c) {
    int n = 0;
    f.rt->forEach<Effect>([&](Effect& e) { n += e.x == cellX(c) && e.y == cellY(r); });
    return n;
  };
  // The fixture's own hit on (0,2) goes through removal only.
  EXPECT_EQ(burstsAt(0, 2), 1);
  std::set<int> kinds;
  for (const auto& [r, c] : victims) {
    const int kind = kindAt[r][c];
    kinds.insert(kind);
    EXPECT_EQ(burstsAt(r, c), kind <= 7 ? 2 : 1) << "kind " << kind << " at " << r << "," << c;
  }
  EXPECT_EQ(kinds.size(), 9u);
  EXPECT_EQ(f.rt->count<Effect>(), 1 + 2 * 8 + 4);
}

TEST(BlastHit, VanishingUnitHitByABlastGoesAtOnceWithAllItsMarks) {
  // A ready-made line of three across row 3 is vanishing when the column
  // blast of (0,3) cuts its middle unit short.
  Board b = kQuiet;
  b[3][2] = b[3][3] = b[3][4] = 6;
  PlayFixture f(1, b);
  f.runTo(55);
  ASSERT_EQ(f.g().destroycount, 3);
  Unit* middle = f.unitAt(3, 3);
  ASSERT_TRUE(middle->vanishing());
  ASSERT_EQ(middle->ides, 1);
  f.unitAt(0, 3)->powerup = 1;
  f.blast(0, 3);
  f.runTo(56);
  EXPECT_EQ(f.unitAt(3, 3), nullptr);
  EXPECT_EQ(f.g().grid[3][3], 0);
  // Its own mark and the blast's are both taken back.
  EXPECT_EQ(f.g().destroycount, 2);
  EXPECT_TRUE(f.unitAt(3, 2)->vanishing());
  EXPECT_TRUE(f.unitAt(3, 4)->vanishing());
  f.runTo(78);
  EXPECT_EQ(f.g().destroycount, 0);
  // Column 3 (7 units) and the two ends of the line.
  EXPECT_EQ(f.g().unitcre, 9);
}

TEST(BlastReshuffle, GradedUnitsInAReshuffleLeaveTheBoardReadyForTheRebuild) {
  // A board without moves: kinds by cell parity. The reshuffle starts in
  // frame 67; every unit vanishes and three graded units fire when they go.
  // Row 6 vanishes at half speed (as a kind with a longer animation would),
  // so those blasts meet units of the reshuffle that still stand.
  Board stuck(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) stuck[r][c] = 1 + (r % 2) * 2 + (c % 2);
  PlayFixture f(1, stuck, testing_support::fillOrder(kQuiet));
  f.runTo(60);
  f.unitAt(1, 1)->powerup = 4;
  f.unitAt(3, 3)->powerup = 3;
  f.unitAt(5, 5)->powerup = 1;
  for (int c = 0; c < 7; ++c) f.unitAt(6, c)->ims = 0.1;
  f.runTo(67);
  ASSERT_EQ(f.g().unitre, 1);
  ASSERT_EQ(f.g().gamestart, 0);

  f.runTo(96);  // the full-speed units go, and their blasts strike
  EXPECT_GT(f.rt->count<Desvline>(), 0);
  EXPECT_EQ(f.rt->count<Bomb9>(), 1);
  // Columns 1, 3 and 5 of row 6 were blasted; the others still vanish.
  EXPECT_EQ(f.unitCount(), 4);
  for (int c : {0, 2, 4, 6}) {
    ASSERT_NE(f.unitAt(6, c), nullptr) << c;
    EXPECT_TRUE(f.unitAt(6, c)->vanishing());
  }
  EXPECT_EQ(f.g().unitdesre, 45);
  EXPECT_EQ(f.g().destroycount, 0);
  EXPECT_EQ(f.g().destroyon, 0);
  EXPECT_EQ(f.g().unitcre, 0);

  // The rebuild fills the quiet board and play resumes on it.
  ASSERT_TRUE(f.runUntil([&] { return f.g().gamestart == 1; }, 300));
  ASSERT_TRUE(f.runUntil([&] { return f.g().playon == 1; }, 10));
  EXPECT_EQ(f.g().destroycount, 0);
  EXPECT_EQ(f.g().destroyon, 0);
  EXPECT_EQ(f.g().unitre, 0);
  EXPECT_EQ(f.g().score, 0);
  EXPECT_EQ(f.unitCount(), 49);
  EXPECT_EQ(f.grid(), kQuiet);
  // The rebuilt board takes a swap.
  f.runTo(f.frame() + 5);
  f.downAt(5, 2);
  f.step();
  f.moveTo(6, 2);
  f.step();
  EXPECT_EQ(f.g().moveon, 1);
}

}  // namespace
