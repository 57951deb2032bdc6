// The flow of a level: the census and the reshuffle of a stuck board, the
// clock, the score bar with its time bonus, and the level end that freezes
// the play screen under the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/hud.h"
#include "screens/overlay.h"
#include "tests/boards.h"

namespace {

using namespace testing_support;

int vanishingUnits(PlayFixture& f) {
  int n = 0;
  f.rt->forEach<Unit>([&](Unit& u) { n += u.vanishing() ? 1 : 0; });
  return n;
}

TEST(PlayFlow, StuckFirstBoardIsReshuffledFromFrame67ForNoPointsAndRebuilt) {
  PlayFixture f(1, parityBoard(), fillOrder(twoMoveBoard()));
  f.runTo(51);
  EXPECT_EQ(f.g().unitcheckmove, 0);
  f.runTo(52);  // all 49 searches of the first board run in frame 52
  EXPECT_EQ(f.g().unitcheckmove, 49);
  EXPECT_EQ(f.g().countmove, 0);
  f.runTo(66);
  EXPECT_EQ(f.g().unitre, 0);
  EXPECT_EQ(vanishingUnits(f), 0);
  f.runTo(67);
  EXPECT_EQ(f.g().unitre, 1);
  EXPECT_EQ(f.g().gamestart, 0);
  EXPECT_EQ(vanishingUnits(f), 49);
  f.runTo(95);
  EXPECT_EQ(f.unitCount(), 49);
  f.runTo(96);  // every unit is destroyed in one frame, each for 0 points
  EXPECT_EQ(f.unitCount(), 0);
  EXPECT_EQ(f.g().score, 0);
  EXPECT_EQ(f.g().unitcre, 0);
  EXPECT_EQ(f.rt->count<Textup>(), 49);
  f.rt->forEach<Textup>([](Textup& t) { EXPECT_EQ(t.scoreup, 0); });

  f.runTo(160);  // the rebuild's fill: frames 112 to 160
  EXPECT_EQ(f.g().gamestart, 1);
  EXPECT_EQ(f.grid(), twoMoveBoard());
  std::string why;
  EXPECT_TRUE(f.gridAgreesWithUnits(&why)) << why;
  f.runTo(163);
  EXPECT_EQ(f.g().unitcheckmove, 49);
  EXPECT_GT(f.g().countmove, 0);
  EXPECT_EQ(f.g().destroycount, 0);
  EXPECT_EQ(f.g().destroyon, 0);
  EXPECT_EQ(f.g().playon, 1);
  f.runTo(400);  // the new board has moves: play goes on
  EXPECT_EQ(f.g().unitre, 0);
  EXPECT_EQ(f.g().gamestart, 1);
  EXPECT_EQ(f.g().score, 0);
}

TEST(PlayFlow, BoardWithAMoveIsNotReshuffled) {
  PlayFixture f(1, twoMoveBoard());
  for (int frame = 1; frame <= 400; ++frame) {
    f.runTo(frame);
    ASSERT_EQ(f.g().unitre, 0) << frame;
  }
  EXPECT_EQ(f.g().countmove, 2);
}

TEST(PlayFlow, ClockLosesASecondEvery60FramesFromFrame60) {
  PlayFixture f(1, twoMoveBoard());
  const std::pair<int, int> expected[] = {{1, 99}, {59, 99}, {60, 98}, {119, 98}, {120, 97},
                                          {600, 89}};
  for (const auto& [frame, time] : expected) {
    f.runTo(frame);
    EXPECT_EQ(f.g().time, time) << "frame " << frame;
  }
}

TEST(PlayFlow, ClockStaysAtZeroThroughACascadeAndTheLevelEndsOnceAtRest) {
  PlayFixture f(1, twoMoveBoard(), {4, 3, 4});
  f.runTo(100);  // the swap's line vanishes and refills across frame 120
  f.downAt(2, 2);
  f.step();
  f.moveTo(3, 2);
  f.step();
  f.up();
  ASSERT_TRUE(f.runUntil([&] { return f.g().destroyon == 1; }, 20));
  f.g().time = 0;  // the clock runs out while the line vanishes
  bool tickedWhileBusy = false;
  int64_t firstRest = 0;
  while (f.rt->count<Stop>() == 0 && f.frame() < 400) {
    f.step();
    ASSERT_EQ(f.g().time, 0) << "frame " << f.frame();
    if (f.frame() % 60 == 0 && !boardAtRest(f.g())) tickedWhileBusy = true;
    if (!firstRest && boardAtRest(f.g())) firstRest = f.frame();
  }
  ASSERT_EQ(f.rt->count<Stop>(), 1);
  EXPECT_TRUE(tickedWhileBusy) << "the cascade should outlast a clock tick";
  EXPECT_TRUE(boardAtRest(f.g()));
  // Made by the first step of the controller that found the board at rest.
  EXPECT_LE(f.frame(), firstRest + 1);
  EXPECT_EQ(f.g().score, 60);  // the cascade's points count
}

// What must not change while the overlay stands.
std::vector<double> snapshot(PlayFixture& f) {
  std::vector<double> s;
  f.rt->forEach<Unit>([&](Unit& u) {
    for (double v : {u.x, u.y, double(u.frame()), double(u.sprite()), u.animationSpeed(),
                     double(u.uv), double(u.uh), double(u.alarm(1))})
      s.push_back(v);
  });
  for (auto& row : f.grid())
    for (int k : row) s.push_back(k);
  const Globals& g = f.g();
  s.push_back(static_cast<double>(g.time));
  s.push_back(static_cast<double>(g.score));
  for (int v : {g.unitdesre, g.loopcheckmove, g.unitcheckmove, g.gamestart,
                g.unitre, g.movecheckall, f.unitCount(), f.rt->count<Tile>()})
    s.push_back(v);
  Control* c = f.control();
  for (int v : {c->i, c->alarm(0), c->alarm(3), c->alarm(4)}) s.push_back(v);
  return s;
}

TEST(PlayFlow, LevelEndMakesOneOverlayAndFreezesThePlayScreen) {
  struct Case {
    const char* name;
    Board board;
    int frame;  // the clock is set to 0 after this frame
  };
  const Case cases[] = {
      {"in play, board at rest", twoMoveBoard(), 100},
      {"during the reshuffle, units half vanished", parityBoard(), 80},
      {"during the rebuild's fill", parityBoard(), 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture f(1, c.board);
    f.runTo(c.frame);
    ASSERT_EQ(f.rt->count<Stop>(), 0);
    f.g().time = 0;
    f.step();
    ASSERT_EQ(f.rt->count<Stop>(), 1);
    const std::vector<double> before = snapshot(f);
    for (int i = 0; i < 150; ++i) {
      f.step();
      ASSERT_EQ(f.rt->count<Stop>(), 1);
    }
    EXPECT_EQ(snapshot(f), before);
  }
}

TEST(PlayFlow, FullBarAtLevel10With30SecondsLeftPays15000AndEndsTheLevel) {
  PlayFixture f(10, twoMoveBoard());
  f.g().score = 4000;  // the level's target: the bar fills from frame 49 on
  ASSERT_TRUE(f.runUntil([&] { return f.control()->sbarSteps == 499; }, 600));
  ASSERT_EQ(f.frame(), 547);  // 500 steps, one a frame from frame 49
  f.g().time = 30;
  f.step();  // frame 548: no clock tick, the bar is full
  EXPECT_EQ(f.control()->sbarSteps, 500);
  EXPECT_EQ(f.g().score, 4000 + 30 * 50 * 10);
  EXPECT_EQ(f.g().time, 0);
  EXPECT_EQ(f.rt->count<Stop>(), 0);  // the level end came before the bonus
  f.step();
  EXPECT_EQ(f.rt->count<Stop>(), 1);
  EXPECT_EQ(f.g().score, 19000);
}

TEST(PlayFlow, BarAtLevel40FillsJustAbove998ThousandthsOfTheTarget) {
  // Target 11500: the bar passes 0.998 only above 11477.
  for (const auto& [score, fills] : {std::pair{11477, false}, std::pair{11478, true}}) {
    SCOPED_TRACE(score);
    PlayFixture f(40, twoMoveBoard());
    f.g().score = score;
    f.runTo(547);
    const int64_t left = f.g().time;
    ASSERT_GT(left, 0);
    f.runTo(548);  // the 500th step, if the goal allows it
    EXPECT_EQ(f.control()->sbarSteps, fills ? 500 : 499);
    EXPECT_EQ(f.g().score, fills ? score + left * 50 * 40 : score);
    EXPECT_EQ(f.g().time, fills ? 0 : left);
    f.runTo(590);
    EXPECT_EQ(f.rt->count<Stop>(), fills ? 1 : 0);
    EXPECT_EQ(f.control()->sbarSteps, fills ? 0 : 499);  // the level end empties it
  }
}

}  // namespace
