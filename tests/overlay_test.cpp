// The result board: its stars by their strict tests on the raised level, and
// the score's digits from x 475 leftward; the overlay's screen picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "screens/overlay.h"
#include "tests/boards.h"
#include "tests/sdl_play.h"

namespace {

using namespace testing_support;
using Call = plat::HeadlessGraphics::Call;

// Plays level 1 on a quiet board and ends it in frame 60 with the score.
struct ResultOf {
  PlayFixture f{1, quietBoard()};
  explicit ResultOf(int64_t score) {
    f.runTo(59);
    f.g().score = score;
    f.g().time = 0;
    f.step();
  }
  std::vector<Call> drawn(plat::SpriteId s) {
    std::vector<Call> out;
    for (const Call& c : f.headless->graphics.calls())
      if (c.sprite == s) out.push_back(c);
    return out;
  }
  const ScreenArt& art() { return f.world->session.screens->art; }
};

TEST(ResultBoard, StarsOfAWonLevelOneByTheirOwnStrictBands) {
  // Won at level 1 (levelp is 2 by then, target 1750): above 1750, 2750, 3250.
  const std::pair<int64_t, std::vector<int>> cases[] = {
      {1750, {}}, {1751, {0}}, {2750, {0}}, {2760, {0, 1}}, {3250, {0, 1}}, {3260, {0, 1, 2}}};
  for (const auto& [score, stars] : cases) {
    SCOPED_TRACE(score);
    ResultOf r(score);
    ASSERT_EQ(r.f.rt->count<Scoreboard>(), 1);
    ASSERT_EQ(r.f.g().levelp, 2);
    std::vector<int> shown;
    const double xs[3] = {250, 355, 460}, ys[3] = {285, 255, 285};
    for (int k = 0; k < 3; ++k)
      for (const Call& c : r.drawn(r.art().star[k])) {
        EXPECT_EQ(c.x, xs[k]);
        EXPECT_EQ(c.y, ys[k]);
        shown.push_back(k);
      }
    EXPECT_EQ(shown, stars);
    EXPECT_EQ(r.drawn(r.art().scoreboard).size(), 1u);
  }
  ResultOf loss(1749);  // a loss shows the board with no star
  EXPECT_EQ(loss.f.g().levelp, 1);
  EXPECT_EQ(loss.f.rt->count<Restart>(), 1);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(loss.drawn(loss.art().star[k]).empty());
}

TEST(ResultBoard, ScoreDigitsEndAtX475At65PxPitchAndScale08) {
  const std::pair<int64_t, std::vector<std::pair<int, double>>> cases[] = {
      {0, {{0, 475}}},
      {12340, {{0, 475}, {4, 410}, {3, 345}, {2, 280}, {1, 215}}},
  };
  for (const auto& [score, digits] : cases) {
    SCOPED_TRACE(score);
    ResultOf r(score);
    std::vector<std::pair<int, double>> got;
    for (const Call& c : r.drawn(r.art().scorebig)) {
      EXPECT_EQ(c.y, 450);
      EXPECT_EQ(c.xscale, 0.8);
      EXPECT_EQ(c.yscale, 0.8);
      got.push_back({c.frame, c.x});
    }
    EXPECT_EQ(got, digits);
  }
  // A minus sign leaves its place empty: -25 draws 5 at 475 and 2 at 410.
  ResultOf r(0);
  r.f.g().score = -25;
  r.f.step();
  std::vector<std::pair<int, double>> got;
  for (const Call& c : r.drawn(r.art().scorebig)) got.push_back({c.frame, c.x});
  EXPECT_EQ(got, (std::vector<std::pair<int, double>>{{5, 475}, {2, 410}}));
}

// Pauses in frame 60 over a link named "pause.png", then resumes.
void pauseOverALink(plat::Runtime& rt, const TempDir& dir) {
  namespace fs = std::filesystem;
  dir.write("victim", "the player's own file");
  fs::create_symlink(dir.file("victim"), dir.file("pause.png"));
  while (rt.frame() < 60) rt.runFrame();
  const auto tap = [&](double x, double y) {
    rt.pointerDown(x, y);
    rt.runFrame();
    rt.pointerUp();
    rt.runFrame();
  };
  tap(650, 1070);
  ASSERT_EQ(rt.count<Stop>(), 1);
  EXPECT_TRUE(rt.fileExists("pause.png"));  // waits for a picture being written
  EXPECT_EQ(fs::symlink_status(dir.file("pause.png")).type(), fs::file_type::regular);
  EXPECT_GT(fs::file_size(dir.file("pause.png")), 0u);
  EXPECT_EQ(dir.read("victim"), "the player's own file");
  tap(360, 440);  // resume
  ASSERT_EQ(rt.count<Stop>(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("pause.png"))));
  EXPECT_EQ(dir.read("victim"), "the player's own file");
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(OverlayPicture, ALinkNamedPausePngIsReplacedNeverWrittenThrough) {
  {
    PlayFixture f{1, quietBoard()};
    pauseOverALink(*f.rt, f.dir);
  }
  SdlPlay p(1, quietBoard());
  ASSERT_TRUE(p.ok) << p.error;
  pauseOverALink(*p.rt, p.dir);
}

}  // namespace
