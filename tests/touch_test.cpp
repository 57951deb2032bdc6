// Choosing units by touch: the first pick, the held slide onto a neighbour
// that starts a swap, what a release does, and the selection markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/select.h"
#include "tests/boards.h"

namespace {

using namespace testing_support;

int selectCount(PlayFixture& f) { return f.rt->count<Select>(); }
int select2Count(PlayFixture& f) { return f.rt->count<Select2>(); }

TEST(SelectionTouch, PickWaitsForTheUnitsOwnSearchThenMarksAndReleaseEndsIt) {
  PlayFixture f(1, twoMoveBoard());
  f.runTo(49);
  ASSERT_EQ(f.g().playon, 1);  // play is on from the fill's last frame...
  f.downAt(4, 4);
  for (int frame = 50; frame <= 51; ++frame) {
    f.runTo(frame);  // ...but the unit's search has not run yet
    EXPECT_EQ(f.unitAt(4, 4)->checkok, 0);
    EXPECT_EQ(f.g().select, 0) << frame;
    EXPECT_EQ(f.g().grid[4][4], 1) << frame;
    EXPECT_EQ(selectCount(f), 0) << frame;
  }
  f.runTo(52);  // the same held touch picks once the search has run
  EXPECT_EQ(f.g().select, 1);
  EXPECT_EQ(f.g().unit, 1);
  EXPECT_EQ(f.g().grid[4][4], -1);
  EXPECT_EQ(f.unitAt(4, 4)->firt, 1);
  ASSERT_EQ(selectCount(f), 1);
  f.rt->forEach<Select>([](Select& s) {
    EXPECT_EQ(s.x, cellX(4));
    EXPECT_EQ(s.y, cellY(4));
  });
  EXPECT_EQ(f.headless->audio.count("sd_click", plat::HeadlessAudio::Event::kPlay), 1);

  f.step(3);  // held: nothing more happens
  EXPECT_EQ(f.g().grid[4][4], -1);
  EXPECT_EQ(selectCount(f), 1);
  f.up();
  f.step();
  EXPECT_EQ(f.g().select, 0);
  EXPECT_EQ(f.g().unit, 0);
  EXPECT_EQ(f.g().grid[4][4], 1);
  EXPECT_EQ(f.unitAt(4, 4)->firt, 0);
  EXPECT_EQ(selectCount(f), 0);
  EXPECT_EQ(f.g().moveon, 0);
}

TEST(SelectionTouch, SlideOntoAnOrthogonalNeighbourStartsTheSwapInThatFrame) {
  const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (const auto& d : dirs) {
    SCOPED_TRACE("toward (" + std::to_string(3 + d[0]) + "," + std::to_string(3 + d[1]) + ")");
    PlayFixture f(1, twoMoveBoard());
    f.runTo(52);
    const int nr = 3 + d[0], nc = 3 + d[1];
    Unit* a = f.unitAt(3, 3);
    Unit* b = f.unitAt(nr, nc);
    ASSERT_TRUE(a && b);
    f.downAt(3, 3);
    f.step();
    f.moveTo(nr, nc);
    f.step();
    EXPECT_EQ(f.g().grid[3][3], -1);
    EXPECT_EQ(f.g().grid[nr][nc], -2);
    EXPECT_EQ(f.g().p2id, b->unitid);
    EXPECT_EQ(f.g().moveon, 1);
    EXPECT_EQ(f.g().unit, 2);
    EXPECT_EQ(f.g().playon, 0);
    EXPECT_EQ(b->second, 1);
    ASSERT_EQ(select2Count(f), 1);
    f.rt->forEach<Select2>([&](Select2& s) {
      EXPECT_EQ(s.x, cellX(nc));
      EXPECT_EQ(s.y, cellY(nr));
    });
    // Both legs made their first 10 px toward each other in this frame.
    EXPECT_EQ(a->x, cellX(3) + 10 * d[1]);
    EXPECT_EQ(a->y, cellY(3) + 10 * d[0]);
    EXPECT_EQ(b->x, cellX(nc) - 10 * d[1]);
    EXPECT_EQ(b->y, cellY(nr) - 10 * d[0]);
  }
}

TEST(SelectionTouch, SlideOntoADiagonalOrAFarUnitStartsNothingAndKeepsTheChoice) {
  // From (4,4): the four diagonal neighbours (141 px) and the units two cells
  // away in its row and column (200 px).
  const int targets[8][2] = {{5, 5}, {3, 3}, {3, 5}, {5, 3}, {4, 6}, {4, 2}, {2, 4}, {6, 4}};
  for (const auto& t : targets) {
    SCOPED_TRACE("onto (" + std::to_string(t[0]) + "," + std::to_string(t[1]) + ")");
    PlayFixture f(1, twoMoveBoard());
    const int kind = twoMoveBoard()[t[0]][t[1]];
    f.runTo(52);
    f.downAt(4, 4);
    f.step();
    f.moveTo(t[0], t[1]);
    f.step(3);
    EXPECT_EQ(f.g().moveon, 0);
    EXPECT_EQ(f.g().select, 1);
    EXPECT_EQ(f.g().grid[4][4], -1);
    EXPECT_EQ(f.g().grid[t[0]][t[1]], kind);
    EXPECT_EQ(selectCount(f), 1);
    EXPECT_EQ(select2Count(f), 0);
    // The choice stands: sliding on to a neighbour still swaps.
    f.moveTo(4, 5);
    f.step();
    EXPECT_EQ(f.g().moveon, 1);
    EXPECT_EQ(f.g().grid[4][5], -2);
  }
}

TEST(SelectionTouch, ReleaseDuringTheSwapRemovesBothMarkersAndTheSwapRunsOn) {
  PlayFixture f(1, twoMoveBoard());
  f.runTo(52);
  Unit* a = f.unitAt(2, 2);
  Unit* b = f.unitAt(3, 2);
  f.downAt(2, 2);
  f.step();
  f.moveTo(3, 2);
  f.step();  // frame 54: the swap's first frame
  f.step();
  f.up();
  f.step();  // frame 56
  EXPECT_EQ(selectCount(f), 0);
  EXPECT_EQ(select2Count(f), 0);
  EXPECT_EQ(f.g().moveon, 1);
  EXPECT_EQ(f.g().grid[2][2], -1);  // the units keep their marks
  EXPECT_EQ(f.g().grid[3][2], -2);
  EXPECT_EQ(a->firt, 1);
  EXPECT_EQ(b->second, 1);
  f.runTo(54 + 11);  // both arrived: the swap made a line and stands
  EXPECT_EQ(a->uv, 3);
  EXPECT_EQ(b->uv, 2);
  EXPECT_EQ(f.g().grid[3][2], 5);
  EXPECT_EQ(f.g().grid[2][2], 3);
  EXPECT_EQ(f.g().destroyon, 1);
}

TEST(SelectionTouch, HeldThroughASwapMarkersGoAtTheArrivalsThenTheTouchPicksAgain) {
  // (4,4) and (4,5) make no line: the swap returns while the touch stays
  // down over (4,5).
  PlayFixture f(1, twoMoveBoard());
  f.runTo(52);
  f.downAt(4, 4);
  f.step();
  f.moveTo(4, 5);
  f.step();
  ASSERT_EQ(f.g().moveon, 1);
  ASSERT_TRUE(f.runUntil([&] { return f.g().p1 == 1 && f.g().p2 == 1; }, 20));
  // Both markers went in the frame of the second arrival.
  EXPECT_EQ(selectCount(f), 0);
  EXPECT_EQ(select2Count(f), 0);
  EXPECT_EQ(f.g().grid[4][4], 1);
  EXPECT_EQ(f.g().grid[4][5], 2);
  f.step();  // swap end and play enable in one step, after this frame's touches
  EXPECT_EQ(f.g().select, 0);
  EXPECT_EQ(f.g().p1, 0);
  EXPECT_EQ(f.g().p2, 0);
  EXPECT_EQ(f.g().playon, 1);
  f.step();  // the held touch makes (4,5) the new first unit
  EXPECT_EQ(f.g().select, 1);
  EXPECT_EQ(f.g().grid[4][5], -1);
  EXPECT_EQ(f.g().moveon, 0);
  EXPECT_EQ(selectCount(f), 1);
}

TEST(SelectionTouch, VanishingUnitsOfAReshuffleCannotBePicked) {
  // Play stays on through a reshuffle and the units' searches have run, but
  // every unit is vanishing.
  PlayFixture f(1, parityBoard());
  f.runTo(70);
  ASSERT_EQ(f.g().unitre, 1);
  ASSERT_EQ(f.g().playon, 1);
  ASSERT_EQ(f.unitAt(3, 3)->checkok, 1);
  f.downAt(3, 3);
  f.step(5);
  EXPECT_EQ(f.g().select, 0);
  EXPECT_EQ(f.g().grid[3][3], 4);
  EXPECT_EQ(selectCount(f), 0);
}

// Runs `frames` frames with the touch held, and fails if a swap starts.
void expectNoSwap(PlayFixture& f, int frames) {
  for (int i = 0; i < frames; ++i) {
    f.step();
    ASSERT_EQ(f.g().moveon, 0) << "frame " << f.frame();
    ASSERT_EQ(select2Count(f), 0) << "frame " << f.frame();
  }
}

TEST(SelectionTouch, FirstUnitDestroyedInAReshuffleEndsTheChoiceAndNoSwapStarts) {
  // A stuck board, rebuilt as the two-move board.
  std::vector<int> rebuild = fillOrder(twoMoveBoard());
  PlayFixture f(1, parityBoard(), rebuild);
  f.runTo(52);
  f.downAt(3, 3);
  f.step();
  ASSERT_EQ(f.g().select, 1);
  f.runTo(96);  // the reshuffle from frame 67 has destroyed every unit
  ASSERT_EQ(f.unitCount(), 0);
  EXPECT_EQ(f.g().select, 0);
  EXPECT_EQ(f.g().unit, 0);
  EXPECT_EQ(selectCount(f), 0);
  // Slide on to where the neighbour was, and hold through the rebuild.
  f.moveTo(3, 4);
  expectNoSwap(f, 80);
  // On the new board the held touch simply chooses the unit under it.
  EXPECT_EQ(f.g().gamestart, 1);
  EXPECT_EQ(f.g().select, 1);
  EXPECT_EQ(f.g().grid[3][4], -1);
}

TEST(SelectionTouch, FirstUnitDestroyedByABlastEndsTheChoiceAndNoSwapStarts) {
  PlayFixture f(1, twoMoveBoard());
  f.runTo(52);
  f.downAt(4, 4);
  f.step();
  ASSERT_EQ(f.g().select, 1);
  f.blast(4, 4);
  EXPECT_EQ(f.g().select, 0);
  EXPECT_EQ(f.g().unit, 0);
  EXPECT_EQ(selectCount(f), 0);
  f.moveTo(4, 5);
  expectNoSwap(f, 120);
  EXPECT_EQ(f.g().p2id, 0);
}

}  // namespace

namespace {

using namespace testing_support;

// A tap whose press and release fall in one frame (a quick tap, a touchpad's
// tap-to-click) chooses and at once lets go: its selection marker goes with
// the release, so the next ordinary swap stands and scores.
TEST(SelectionTouch, OneFrameTapLeavesNoMarkerAndTheNextSwapScores) {
  PlayFixture f(1, twoMoveBoard());
  f.runTo(60);
  f.downAt(0, 0);
  f.up();
  f.step();
  EXPECT_EQ(f.rt->count<Select>(), 0);
  EXPECT_EQ(f.g().select, 0);
  EXPECT_EQ(f.g().grid[0][0], 1);
  // (2,2) down makes 5 5 5 in row 3.
  f.downAt(2, 2);
  f.step();
  f.moveTo(3, 2);
  f.step();
  EXPECT_EQ(f.g().moveon, 1);
  f.up();
  ASSERT_TRUE(f.runUntil([&] { return f.g().score > 0; }, 120));
  EXPECT_EQ(f.g().score, 60);
}

}  // namespace
