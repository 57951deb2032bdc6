// The level tables and scoring rules, band by band, at every band's edges.
#include <gtest/gtest.h>

#include "board/rules.h"

namespace {

// Both edges of each band are listed: 1-20, 21-40, 41-60 and 61 upward. The last band has no upper
// end, so 2000000000 still gets 199.
TEST(Rules, ClockByLevelBand) {
  const std::pair<int64_t, int> cases[] = {{1, 99},   {20, 99},  {21, 129}, {40, 129}, {41, 159},
                                           {60, 159}, {61, 199}, {80, 199}, {81, 199},
                                           {2000000000, 199}};
  for (const auto& [level, seconds] : cases) EXPECT_EQ(timeBand(level), seconds) << level;
}

// The bands are four levels wide up to 16, then come 17-40, 41-60 and 61 upward. From level 41
// `le` drops back to 1 instead of rising further.
TEST(Rules, KindRangeByLevelBand) {
  struct Case {
    int64_t level;
    int le, numberunit;
  };
  const Case cases[] = {{1, 1, 5},  {4, 1, 5},  {5, 1, 6},  {8, 1, 6},  {9, 2, 7},  {12, 2, 7},
                        {13, 3, 8}, {16, 3, 8}, {17, 4, 9}, {40, 4, 9}, {41, 1, 7}, {60, 1, 7},
                        {61, 1, 9}, {80, 1, 9}, {81, 1, 9}};
  for (const Case& c : cases) {
    const KindRange r = kindRange(c.level);
    EXPECT_EQ(r.le, c.le) << c.level;
    EXPECT_EQ(r.numberunit, c.numberunit) << c.level;
  }
}

TEST(Rules, TargetAndPointsValue) {
  // The values fit 1500 + 250 * level: level 1 gives 1750 and level 80 gives 21500. The last pair
  // needs 64-bit arithmetic.
  const std::pair<int64_t, int64_t> targets[] = {{1, 1750}, {40, 11500}, {80, 21500},
                                                 {1'000'000'000'000, 250'000'000'001'500}};
  for (const auto& [level, target] : targets) EXPECT_EQ(targetScore(level), target) << level;
  struct Points {
    int64_t level;
    int nth;
    int64_t points;
  };
  // The nth item is worth n * 10 up to level 40 and n * 20 from level 41, so the 49th on level 81
  // gives 980.
  const Points points[] = {{1, 1, 10}, {40, 3, 30}, {41, 1, 20}, {41, 3, 60}, {81, 49, 980}};
  for (const Points& p : points) EXPECT_EQ(pointsValue(p.level, p.nth), p.points) << p.level;
}

TEST(Rules, TileDesignByBandOfTenLevels) {
  // Four designs take turns in bands of ten, so level 41 starts again at 0. Level 0 must give 0
  // and not a negative frame.
  const std::pair<int64_t, int> cases[] = {{1, 0},  {10, 0}, {11, 1}, {21, 2}, {31, 3}, {40, 3},
                                           {41, 0}, {51, 1}, {71, 3}, {80, 3}, {81, 0}, {0, 0}};
  for (const auto& [level, frame] : cases) EXPECT_EQ(tileFrame(level), frame) << level;
}

TEST(Rules, LevelPageStarMarksIncludeTheirLowerBounds) {
  struct Case {
    int64_t level, best;
    int mark;
  };
  // Each mark starts 250 * level above the one before: 1750, 2000 and 2250 on level 1, but 21500,
  // 41500 and 61500 on level 80.
  const Case cases[] = {{1, 0, -1},    {1, 1749, -1}, {1, 1750, 0},  {1, 1999, 0},  {1, 2000, 1},
                        {1, 2249, 1},  {1, 2250, 2},  {1, 2500, 2},  {80, 21499, -1},
                        {80, 21500, 0}, {80, 41500, 1}, {80, 61499, 1}, {80, 61500, 2}};
  for (const Case& c : cases) EXPECT_EQ(starMark(c.level, c.best), c.mark) << c.level << " " << c.best;
}

TEST(Rules, ResultStarsByTheirOwnStrictTests) {
  // Level 1 won: target 1750, levelp already 2.
  struct Case {
    int64_t score;
    bool one, two, three;
  };
  // A score equal to a bound does not earn the star: 1750 earns none, though starMark already
  // gives mark 0 for it. The bounds here are 1750, 2750 and 3250.
  const Case cases[] = {{1750, false, false, false}, {1751, true, false, false},
                        {2750, true, false, false},  {2751, true, true, false},
                        {3250, true, true, false},   {3251, true, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(resultStar(0, c.score, 1750, 2), c.one) << c.score;
    EXPECT_EQ(resultStar(1, c.score, 1750, 2), c.two) << c.score;
    EXPECT_EQ(resultStar(2, c.score, 1750, 2), c.three) << c.score;
  }
}

}  // namespace
