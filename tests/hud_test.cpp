// What the HUD, the floating scores and the cell tiles put on the screen,
// read from the draw calls of the headless back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "board/hud.h"
#include "tests/boards.h"
#include "tests/play_fixture.h"

using testing_support::Board;
using testing_support::quietBoard;
using testing_support::PlayFixture;
using Call = plat::HeadlessGraphics::Call;

namespace {

// A board on which no single move makes a line: cells of one kind are never
// two in a window, so the stuck test reshuffles and rebuilds it.
Board stuckBoard() {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = (3 * r + c) % 9 + 1;
  return b;
}

std::vector<Call> callsOf(PlayFixture& f, plat::SpriteId s) {
  std::vector<Call> out;
  for (const Call& c : f.headless->graphics.calls())
    if (c.sprite == s) out.push_back(c);
  return out;
}

struct Digit {
  int frame;
  double x, y;
};

// The digits a sprite drew at a scale (the time and the floating scores
// share one digit sprite), checked for the digit number's fixed looks:
// unrotated, white, opaque.
std::vector<Digit> digitsOf(PlayFixture& f, plat::SpriteId s, double scale) {
  std::vector<Digit> out;
  for (const Call& c : callsOf(f, s)) {
    if (c.xscale != scale) continue;
    EXPECT_FALSE(c.part);
    EXPECT_EQ(c.yscale, scale);
    EXPECT_EQ(c.rotation, 0);
    EXPECT_EQ(c.tint, 0xFFFFFFu);
    EXPECT_EQ(c.alpha, 1);
    out.push_back({c.frame, c.x, c.y});
  }
  return out;
}

void expectDigits(const std::vector<Digit>& got, const std::vector<Digit>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].frame, want[i].frame) << "digit " << i;
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << "digit " << i;
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << "digit " << i;
  }
}

// Runs a function once, in the step phase of the frame after its creation,
// so that what it creates is made inside a frame as the game does.
class StepOnce : public plat::Instance {
 public:
  static std::function<void(plat::Runtime&)> next;
  StepOnce() { bind(plat::kStep, &StepOnce::run); }
  void run() {
    auto fn = std::move(next);
    next = nullptr;
    if (fn) fn(rt());
    destroy();
  }
};
std::function<void(plat::Runtime&)> StepOnce::next;

void inStep(PlayFixture& f, std::function<void(plat::Runtime&)> fn) {
  StepOnce::next = std::move(fn);
  f.rt->create<StepOnce>(0, 0);
  f.step();
}

}  // namespace

TEST(HudNumbers, LevelShowsTwoDigitsRightAlignedAt620) {
  struct Case {
    int level;
    std::vector<Digit> want;
  } cases[] = {
      {7, {{7, 620, 70}, {0, 580, 70}}},
      {10, {{0, 620, 70}, {1, 580, 70}}},
      {81, {{1, 620, 70}, {8, 580, 70}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PlayFixture f(c.level, quietBoard());
    f.runTo(2);
    expectDigits(digitsOf(f, f.game->art.levelnumber, 1), c.want);
  }
}

TEST(HudNumbers, ScoreHasNoLeadingZeroAndA40PxPitch) {
  struct Case {
    int score;
    std::vector<Digit> want;
  } cases[] = {
      {0, {{0, 605, 125}}},
      {7, {{7, 605, 125}}},
      {60, {{0, 605, 125}, {6, 565, 125}}},
      {450, {{0, 605, 125}, {5, 565, 125}, {4, 525, 125}}},
      {1230, {{0, 605, 125}, {3, 565, 125}, {2, 525, 125}, {1, 485, 125}}},
      {98765, {{5, 605, 125}, {6, 565, 125}, {7, 525, 125}, {8, 485, 125}, {9, 445, 125}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    PlayFixture f(1, quietBoard());
    f.runTo(2);
    f.g().score = c.score;
    f.step();
    expectDigits(digitsOf(f, f.game->art.scorenight, 1), c.want);
  }
}

TEST(HudNumbers, TimeUnderTenGetsItsLeadingZero30PxLeft) {
  struct Case {
    int time;
    std::vector<Digit> want;
  } cases[] = {
      {99, {{9, 140, 145}, {9, 120, 145}}},
      {159, {{9, 140, 145}, {5, 120, 145}, {1, 100, 145}}},
      {5, {{5, 140, 145}, {0, 110, 145}}},
      {0, {{0, 140, 145}, {0, 110, 145}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Drawn straight from the HUD's draw handler: with the clock at 0 and the
    // board at rest the level would end and the overlay hide the HUD.
    PlayFixture f(1, quietBoard());
    f.runTo(2);
    f.g().time = c.time;
    f.headless->graphics.beginFrame();
    f.control()->drawhud();
    expectDigits(digitsOf(f, f.game->art.scoreday, 0.7), c.want);
  }
}

TEST(HudNumbers, DrawNumberWalksFromTheLastDigitAtAnyPitch) {
  PlayFixture f(1, quietBoard());
  f.runTo(1);
  f.headless->graphics.beginFrame();
  drawNumber(*f.rt, 1203, f.game->art.scorenight, 300, 50, 25, 1.5);
  expectDigits(digitsOf(f, f.game->art.scorenight, 1.5),
               {{3, 300, 50}, {0, 275, 50}, {2, 250, 50}, {1, 225, 50}});
}

TEST(HudBar, PanelAndCaptionLieOverTheBarWhoseWidthFollowsSbar) {
  for (int steps : {0, 250, 500}) {
    SCOPED_TRACE(steps);
    PlayFixture f(1, quietBoard());
    f.runTo(2);
    f.control()->sbarSteps = steps;
    f.step();
    const auto& calls = f.headless->graphics.calls();
    const Art& a = f.game->art;
    auto indexOf = [&](plat::SpriteId s) {
      return std::find_if(calls.begin(), calls.end(), [&](const Call& c) { return c.sprite == s; }) -
             calls.begin();
    };
    const auto bar = callsOf(f, a.scorebar);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_DOUBLE_EQ(bar[0].xscale, steps / 500.0);
    EXPECT_DOUBLE_EQ(bar[0].yscale, 1);
    EXPECT_EQ(bar[0].x, 160);
    EXPECT_EQ(bar[0].y, 165);
    const auto panel = callsOf(f, a.uibar);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].x, 50);
    EXPECT_EQ(panel[0].y, 140);
    const auto caption = callsOf(f, a.levelfont);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0].x, 460);
    EXPECT_EQ(caption[0].y, 70);
    for (const Call* c : {&bar[0], &panel[0], &caption[0]}) {
      EXPECT_FALSE(c->part);
      EXPECT_EQ(c->frame, 0);
      EXPECT_EQ(c->rotation, 0);
      EXPECT_EQ(c->tint, 0xFFFFFFu);
      EXPECT_EQ(c->alpha, 1);
    }
    for (const Call* c : {&panel[0], &caption[0]}) {
      EXPECT_EQ(c->xscale, 1);
      EXPECT_EQ(c->yscale, 1);
    }
    EXPECT_LT(indexOf(a.scorebar), indexOf(a.uibar));
    EXPECT_LT(indexOf(a.uibar), indexOf(a.levelfont));
    EXPECT_LT(indexOf(a.levelfont), indexOf(a.levelnumber));
    EXPECT_LT(indexOf(a.levelnumber), indexOf(a.scorenight));
    EXPECT_LT(indexOf(a.scorenight), indexOf(a.scoreday));
  }
}

TEST(HudBar, NotDrawnWhileTheOverlayFreezesControl) {
  PlayFixture f(1, quietBoard());
  f.runTo(2);
  f.rt->deactivateAllBut(nullptr);
  f.step();
  EXPECT_TRUE(callsOf(f, f.game->art.uibar).empty());
  EXPECT_TRUE(callsOf(f, f.game->art.scorenight).empty());
  f.rt->activateAll();
  f.step();
  EXPECT_EQ(callsOf(f, f.game->art.uibar).size(), 1u);
}

// Level 41 scores 20, 40, 60 for a line of three; the row's units go in the
// order of their creation, so the rightmost one, at (360, 640), shows 60.
TEST(FloatingScore, LineOfThreeShowsItsLastScoreRisingTwoPxAFrame) {
  Board b = quietBoard();
  b[3][1] = b[3][2] = b[3][3] = 6;
  PlayFixture f(41, b);
  const plat::SpriteId digits = f.game->art.scoreday;
  auto sixty = [&] {
    std::vector<Digit> out;
    for (const Digit& d : digitsOf(f, digits, 0.8))
      if (d.x == 380 || d.x == 350) out.push_back(d);
    return out;
  };
  ASSERT_TRUE(f.runUntil([&] { return !sixty().empty(); }, 200));
  expectDigits(sixty(), {{0, 380, 640}, {6, 350, 639}});
  // The other two scores of the line stand over their own cells.
  std::vector<Digit> others;
  for (const Digit& d : digitsOf(f, digits, 0.8))
    if (d.y > 600) others.push_back(d);
  EXPECT_EQ(others.size(), 6u);
  f.step(14);
  expectDigits(sixty(), {{0, 380, 612}, {6, 350, 611}});
  f.step();
  EXPECT_TRUE(sixty().empty());
}

TEST(FloatingScore, EachDigitStandsOnePxAboveTheOneToItsRight) {
  struct Case {
    int value;
    std::vector<Digit> first, last;
  } cases[] = {
      {0, {{0, 220, 500}}, {{0, 220, 486}}},
      {150, {{0, 220, 500}, {5, 190, 499}, {1, 160, 498}},
       {{0, 220, 458}, {5, 190, 457}, {1, 160, 456}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PlayFixture f(1, quietBoard());
    f.runTo(2);
    inStep(f, [&](plat::Runtime& rt) {
      f.g().textup = c.value;
      rt.create<Textup>(200, 500);
    });
    // Drawn in the frame of its creation ...
    expectDigits(digitsOf(f, f.game->art.scoreday, 0.8), c.first);
    // ... and in each of the 14 after it; the value it took stays.
    f.g().textup = 999;
    f.step(14);
    expectDigits(digitsOf(f, f.game->art.scoreday, 0.8), c.last);
    f.step();
    EXPECT_TRUE(digitsOf(f, f.game->art.scoreday, 0.8).empty());
    EXPECT_FALSE(f.rt->exists<Textup>());
  }
}

namespace {
// The tiles by cell, oldest first.
struct TileAt {
  bool second;  // a Tile2
  int frame;
  uint64_t serial;
};
std::vector<TileAt> tilesAt(PlayFixture& f, int row, int col) {
  std::vector<TileAt> out;
  auto take = [&](const plat::Instance& t, bool second) {
    if (t.x == cellX(col) && t.y == cellY(row)) out.push_back({second, t.frame(), t.serial()});
  };
  f.rt->forEach<Tile>([&](Tile& t) { take(t, false); });
  f.rt->forEach<Tile2>([&](Tile2& t) { take(t, true); });
  std::sort(out.begin(), out.end(),
            [](const TileAt& a, const TileAt& b) { return a.serial < b.serial; });
  return out;
}
}  // namespace

TEST(CellTiles, FramePerBandOfTenLevelsAndCheckerboardAbove40) {
  struct Case {
    int level;
    int frame;
  } cases[] = {{1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {30, 2}, {31, 3}, {40, 3},
               {41, 0}, {50, 0}, {51, 1}, {61, 2}, {71, 3}, {80, 3}, {81, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PlayFixture f(c.level, quietBoard());
    f.runTo(49);
    EXPECT_EQ(f.g().tile, 49);
    int tiles = 0, tiles2 = 0;
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 7; ++col) {
        const auto here = tilesAt(f, r, col);
        ASSERT_EQ(here.size(), 1u) << r << "," << col;
        EXPECT_EQ(here[0].frame, c.frame);
        const bool second = c.level > 40 && (r + col) % 2 == 1;
        EXPECT_EQ(here[0].second, second) << r << "," << col;
        (here[0].second ? tiles2 : tiles) += 1;
      }
    EXPECT_EQ(tiles, c.level > 40 ? 25 : 49);
    EXPECT_EQ(tiles2, c.level > 40 ? 24 : 0);
    // They are still pictures, drawn as the board's ground under the units.
    f.step(5);
    const auto& calls = f.headless->graphics.calls();
    size_t lastTile = 0, firstUnit = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
      const plat::SpriteId s = calls[i].sprite;
      if (s == f.game->art.tile || s == f.game->art.tile2) {
        lastTile = i;
        EXPECT_EQ(calls[i].frame, c.frame);
      }
      for (int k = 1; k <= 9; ++k)
        if (s == f.game->art.unitRest[k]) firstUnit = std::min(firstUnit, i);
    }
    EXPECT_LT(lastTile, firstUnit);
    EXPECT_EQ(callsOf(f, f.game->art.tile).size() + callsOf(f, f.game->art.tile2).size(), 49u);
  }
}

TEST(CellTiles, EachRebuildLaysAnotherFillWithTheCheckerboardTurned) {
  const Board stuck = stuckBoard();
  // The rebuild draws the same stuck board again, so a second rebuild follows.
  PlayFixture f(41, stuck, testing_support::fillOrder(stuck));
  ASSERT_TRUE(f.runUntil([&] { return f.g().tile == 49 && f.g().gamestart == 1; }, 600));
  const bool firstAt00 = tilesAt(f, 0, 0)[0].second;
  EXPECT_FALSE(firstAt00);
  ASSERT_TRUE(f.runUntil([&] { return f.g().tile == 98 && f.g().gamestart == 1; }, 600));
  // Each new tile replaces the one it covers: one tile a cell, of the other
  // design than the last fill's.
  EXPECT_EQ(f.rt->count<Tile>() + f.rt->count<Tile2>(), 49);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const auto here = tilesAt(f, r, c);
      ASSERT_EQ(here.size(), 1u);
      EXPECT_EQ(here[0].second, (r + c) % 2 == 0) << r << "," << c;
    }

  ASSERT_TRUE(f.runUntil([&] { return f.g().tile == 147 && f.g().gamestart == 1; }, 600));
  EXPECT_EQ(f.rt->count<Tile>() + f.rt->count<Tile2>(), 49);
  EXPECT_FALSE(tilesAt(f, 0, 0)[0].second);
}

TEST(FloatingScore, PauseFreezesItWhereItStoodAndResumeFinishesItsFifteenFrames) {
  PlayFixture f(1, quietBoard());
  f.runTo(2);
  inStep(f, [&](plat::Runtime& rt) {
    f.g().textup = 60;
    rt.create<Textup>(200, 500);
  });
  std::vector<double> ys;  // y of the last digit, frame by frame
  auto record = [&] {
    for (const Digit& d : digitsOf(f, f.game->art.scoreday, 0.8))
      if (d.frame == 0) ys.push_back(d.y);
  };
  record();
  for (int k = 0; k < 3; ++k) {
    f.step();
    record();
  }
  // The pause button, then 20 frames under the overlay.
  f.down(650, 1070);
  f.step();
  f.up();
  for (int k = 0; k < 20; ++k) {
    f.step();
    EXPECT_TRUE(digitsOf(f, f.game->art.scoreday, 0.8).empty());
  }
  EXPECT_EQ(ys.size(), 4u);
  // The overlay's play button resumes play.
  f.down(360, 440);
  f.step();
  f.up();
  record();
  for (int k = 0; k < 30; ++k) {
    f.step();
    record();
  }
  ASSERT_EQ(ys.size(), 15u);
  for (size_t k = 0; k < ys.size(); ++k) EXPECT_EQ(ys[k], 500 - 2.0 * static_cast<double>(k)) << k;
}
