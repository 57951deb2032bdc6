// A bot plays random swaps through whole levels on seeded random boards.
// Every level must reach its end with exactly one overlay, the grid must
// agree with the units whenever the board rests, no counter may go below 0,
// and no swap, removal cycle or refill may go on without end. The clock is
// cut to a minute once the first fill is done, to keep the run short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/powerups.h"
#include "screens/overlay.h"
#include "tests/level_bot.h"
#include "tests/play_fixture.h"

namespace {

using namespace testing_support;

// Longest stretches allowed, in frames. A swap takes 12 frames and closes
// in the next; a removal cycle lasts one vanish (30 frames) and the 6-frame
// blasts it sets off; a refill brings at most 49 units, each at most 16
// frames after the one before.
constexpr int kSwapFrames = 16;
constexpr int kRemovalFrames = 45;
constexpr int kRefillFrames = 49 * 16 + 10;
constexpr int kSeconds = 60;  // on the clock once the first fill is done
constexpr int kLevelFrames = kSeconds * 60 + 3000;

struct Totals {
  int swaps = 0, kept = 0, reshuffles = 0, blasts = 0, bonuses = 0, frames = 0;
};

bool selectionFree(const Globals& g) {
  return g.select == 0 && g.unit == 0 && g.p1 == 0 && g.p2 == 0;
}

void checkCounters(PlayFixture& f) {
  const Globals& g = f.g();
  for (const auto& [name, v] :
       {std::pair{"destroycount", g.destroycount}, {"unitcre", g.unitcre}, {"time", g.time},
        {"unitcheckmove", g.unitcheckmove}, {"countmove", g.countmove},
        {"unitdesre", g.unitdesre}, {"score", g.score}, {"loopcheckmove", g.loopcheckmove}})
    ASSERT_GE(v, 0) << name << " at frame " << f.frame();
  for (const auto& [name, v] :
       {std::pair{"destroyon", g.destroyon}, {"cre", g.cre}, {"moveon", g.moveon},
        {"movestep", g.movestep}, {"playon", g.playon}, {"gamestart", g.gamestart},
        {"unitre", g.unitre}, {"select", g.select}})
    ASSERT_TRUE(v == 0 || v == 1) << name << " = " << v << " at frame " << f.frame();
  ASSERT_LE(g.unitcheckmove, 49) << "frame " << f.frame();
  ASSERT_LE(f.unitCount(), 49) << "frame " << f.frame();
}

void playLevel(int level, uint64_t seed, Totals* totals) {
  PlayFixture f(level, {}, {}, seed);
  LevelBot bot(seed * 31 + 7);
  const Globals& g = f.g();
  int swapFrames = 0, removalFrames = 0, refillFrames = 0;
  bool swapKept = false, swapLine = false, clockCut = false;
  int prevUnitre = 0;
  int64_t prevTime = 0;
  while (f.rt->count<Stop>() == 0) {
    ASSERT_LT(f.frame(), kLevelFrames) << "the level does not end";
    bot.beforeFrame(*f.rt, g);
    f.step();
    if (!clockCut && g.gamestart == 1) {
      f.g().time = std::min<int64_t>(f.g().time, kSeconds);
      clockCut = true;
    }
    checkCounters(f);
    if (::testing::Test::HasFatalFailure()) return;

    // A swap runs from the second pick until the swap end clears p1 and p2.
    // A kept swap makes a line, which is marked by the frame of the swap
    // end; a returned one changes nothing.
    const bool inSwap = g.moveon == 1 || g.p1 == 1 || g.p2 == 1;
    if (inSwap || swapFrames > 0) swapLine |= g.destroyon == 1;
    if (inSwap) {
      if (swapFrames++ == 0) ++totals->swaps;
      swapKept |= g.reon == 0;
      ASSERT_LE(swapFrames, kSwapFrames) << "swap without end at frame " << f.frame();
    } else if (swapFrames > 0) {
      ASSERT_EQ(swapLine, swapKept) << "swap ending at frame " << f.frame();
      totals->kept += swapKept ? 1 : 0;
      swapFrames = 0;
      swapKept = swapLine = false;
    }
    removalFrames = g.destroyon == 1 ? removalFrames + 1 : 0;
    ASSERT_LE(removalFrames, kRemovalFrames) << "removal cycle without end at frame " << f.frame();
    refillFrames = g.cre == 1 ? refillFrames + 1 : 0;
    ASSERT_LE(refillFrames, kRefillFrames) << "refill without end at frame " << f.frame();

    if (g.unitre == 1 && prevUnitre == 0) ++totals->reshuffles;
    prevUnitre = g.unitre;
    // The clock ticks by one second; a full bar sets it to 0 at once.
    if (clockCut && prevTime > 1 && g.time == 0) ++totals->bonuses;
    prevTime = g.time;
    totals->blasts += f.rt->count<Desvline>() + f.rt->count<Deshline>() + f.rt->count<Bomb9>();

    if (boardAtRest(g) && selectionFree(g)) {
      std::string why;
      ASSERT_TRUE(f.gridAgreesWithUnits(&why)) << "frame " << f.frame() << ": " << why;
    }
  }
  // The level ended with the clock out and the board at rest, and stays
  // frozen under its one overlay until a button of it is pressed.
  EXPECT_EQ(g.time, 0);
  EXPECT_TRUE(boardAtRest(g));
  f.up();
  const auto grid = f.grid();
  const int units = f.unitCount();
  for (int i = 0; i < 30; ++i) {
    f.step();
    ASSERT_EQ(f.rt->count<Stop>(), 1);
  }
  EXPECT_EQ(f.grid(), grid);
  EXPECT_EQ(f.unitCount(), units);
  totals->frames += static_cast<int>(f.frame());
}

TEST(Soak, BotPlaysSeededLevelsToTheirEnd) {
  const int levels[] = {1, 5, 9, 13, 17, 21, 30, 40, 41, 50, 60, 61, 70, 80, 81};
  Totals totals;
  for (int level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    playLevel(level, 1000 + level, &totals);
    if (HasFatalFailure()) return;
  }
  std::printf("soak: %d frames, %d swaps (%d kept), %d reshuffles, %d blast frames, %d bonuses\n",
              totals.frames, totals.swaps, totals.kept, totals.reshuffles, totals.blasts,
              totals.bonuses);
  // The run must have exercised what it checks.
  EXPECT_GT(totals.kept, 20);
  EXPECT_GT(totals.swaps - totals.kept, 20);
  EXPECT_GT(totals.blasts, 0);
}

}  // namespace
