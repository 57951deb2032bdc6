// The lightning bolts of the line blasts and the particle bursts of
// destroyed units, read from the draw calls and the runtime's particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "board/effects.h"
#include "tests/boards.h"
#include "tests/play_fixture.h"

using testing_support::Board;
using testing_support::quietBoard;
using testing_support::PlayFixture;
using Call = plat::HeadlessGraphics::Call;

namespace {

const std::set<int> kFixed = {0, 1, 5, 6, 8};

// A play screen at rest, for drawing bolts by hand.
struct Bolts {
  PlayFixture f{1, quietBoard()};
  const Art& a = f.game->art;
  Bolts() { f.runTo(2); }
  std::vector<Call> draw(double x1, double y1, double x2, double y2, double s, double alpha = 1) {
    f.headless->graphics.beginFrame();
    draw_thunderbolt_effects_ext(*f.rt, x1, y1, x2, y2, s, alpha);
    return f.headless->graphics.calls();
  }
  std::vector<Call> boltCalls() {
    std::vector<Call> out;
    for (const Call& c : f.headless->graphics.calls())
      if (c.sprite == a.bolt || c.sprite == a.bolt002 || c.sprite == a.bolt003) out.push_back(c);
    return out;
  }
};

// Start flash first, the two end flash layers last at one scale.
void expectFlashes(const std::vector<Call>& calls, const Art& a, double x1, double y1, double x2,
                   double y2, double s, double alpha) {
  ASSERT_GE(calls.size(), 3u);
  const Call& start = calls.front();
  EXPECT_EQ(start.sprite, a.bolt003);
  EXPECT_DOUBLE_EQ(start.x, x1);
  EXPECT_DOUBLE_EQ(start.y, y1);
  EXPECT_DOUBLE_EQ(start.xscale, 0.3 * s);
  EXPECT_DOUBLE_EQ(start.yscale, 0.3 * s);
  EXPECT_GE(start.rotation, 0);
  EXPECT_LE(start.rotation, 360);
  const Call& lower = calls[calls.size() - 2];
  const Call& upper = calls.back();
  EXPECT_EQ(lower.sprite, a.bolt003);
  EXPECT_EQ(upper.sprite, a.bolt002);
  for (const Call* c : {&lower, &upper}) {
    EXPECT_DOUBLE_EQ(c->x, x2);
    EXPECT_DOUBLE_EQ(c->y, y2);
    EXPECT_EQ(c->xscale, c->yscale);
    EXPECT_GE(c->xscale, 0.5 * s);
    EXPECT_LE(c->xscale, 1.0 * s);
  }
  EXPECT_EQ(lower.xscale, upper.xscale);
  for (const Call& c : calls) {
    EXPECT_EQ(c.tint, 0xFFFFFFu);
    EXPECT_EQ(c.alpha, alpha);
  }
}

// Creates a T in the step phase of the next frame, as the game's own
// creators do inside a frame, and runs that frame.
template <class T>
class MakeInStep : public plat::Instance {
 public:
  static double atX, atY;
  static T* made;
  MakeInStep() { bind(plat::kStep, &MakeInStep::run); }
  void run() {
    made = rt().template create<T>(atX, atY);
    destroy();
  }
};
template <class T>
double MakeInStep<T>::atX = 0;
template <class T>
double MakeInStep<T>::atY = 0;
template <class T>
T* MakeInStep<T>::made = nullptr;

template <class T>
T* makeInStep(PlayFixture& f, double x, double y) {
  MakeInStep<T>::atX = x;
  MakeInStep<T>::atY = y;
  MakeInStep<T>::made = nullptr;
  f.rt->create<MakeInStep<T>>(0, 0);
  f.step();
  return MakeInStep<T>::made;
}

}  // namespace

TEST(Lightning, NothingAtAllForAScaleOfZeroOrLess) {
  Bolts b;
  EXPECT_TRUE(b.draw(20, 500, 700, 500, 0).empty());
  EXPECT_TRUE(b.draw(20, 500, 700, 500, -1.5).empty());
}

TEST(Lightning, AShortBoltIsOnlyItsTwoFlashes) {
  struct Case {
    double x1, y1, x2, y2, s;
  } cases[] = {{300, 300, 300, 300, 1}, {300, 300, 304, 300, 1}, {300, 300, 300, 306, 1.5}};
  Bolts b;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y2 + c.x2);
    const auto calls = b.draw(c.x1, c.y1, c.x2, c.y2, c.s, 0.5);
    ASSERT_EQ(calls.size(), 3u);
    expectFlashes(calls, b.a, c.x1, c.y1, c.x2, c.y2, c.s, 0.5);
  }
}

TEST(Lightning, WholeMultipleOfThePitchLaysOnlyFullSegments) {
  Bolts b;
  std::set<int> frames;
  std::set<double> mirrors;
  for (int n = 0; n < 40; ++n) {
    // 900 = 2 x 450 to the right; 1350 = 2 x 675 straight down at scale 1.5.
    for (const auto& [x2, y2, s, theta] :
         {std::tuple{910.0, 100.0, 1.0, 0.0}, std::tuple{10.0, 1450.0, 1.5, 270.0}}) {
      const auto calls = b.draw(10, 100, x2, y2, s);
      ASSERT_EQ(calls.size(), 5u);
      expectFlashes(calls, b.a, 10, 100, x2, y2, s, 1);
      for (int k = 0; k < 2; ++k) {
        const Call& seg = calls[1 + k];
        EXPECT_EQ(seg.sprite, b.a.bolt);
        EXPECT_FALSE(seg.part);
        const double t = 450 * s * k;
        EXPECT_NEAR(seg.x, 10 + t * std::cos(theta * M_PI / 180), 1e-9);
        EXPECT_NEAR(seg.y, 100 - t * std::sin(theta * M_PI / 180), 1e-9);
        EXPECT_DOUBLE_EQ(seg.rotation, theta);
        EXPECT_DOUBLE_EQ(seg.xscale, s);
        EXPECT_EQ(std::fabs(seg.yscale), s);
        mirrors.insert(seg.yscale / s);
        frames.insert(seg.frame);
      }
    }
  }
  // r = 0 < 50 s: any frame of the whole sprite, mirrored either way.
  EXPECT_EQ(mirrors, (std::set<double>{-1, 1}));
  EXPECT_GT(frames.size(), kFixed.size());
  for (int f : frames) EXPECT_LT(f, b.f.rt->spriteInfo(b.a.bolt).frames);
}

TEST(Lightning, RemainderDecidesFixedFramesAndTheEndPiece) {
  // Scale 1: L = 450; the tests are r < 50 (full segments take any frame)
  // and r > 400 (the end piece takes any frame).
  struct Case {
    double d;
    bool segmentAnyFrame, pieceAnyFrame;
  } cases[] = {{499, true, false}, {500, false, false}, {850, false, false}, {851, false, true}};
  Bolts b;
  const auto& info = b.f.rt->spriteInfo(b.a.bolt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    std::set<int> segFrames, pieceFrames;
    for (int n = 0; n < 60; ++n) {
      const auto calls = b.draw(100, 200, 100 + c.d, 200, 1);
      ASSERT_EQ(calls.size(), 5u);
      expectFlashes(calls, b.a, 100, 200, 100 + c.d, 200, 1, 1);
      const Call& seg = calls[1];
      const Call& piece = calls[2];
      EXPECT_FALSE(seg.part);
      segFrames.insert(seg.frame);
      ASSERT_TRUE(piece.part);
      pieceFrames.insert(piece.frame);
      // The piece is never mirrored; it reaches from P(450) to the end point.
      const double r = c.d - 450;
      EXPECT_EQ(piece.xscale, 1);
      EXPECT_EQ(piece.yscale, 1);
      EXPECT_EQ(piece.rotation, 0);
      EXPECT_EQ(piece.left, 0);
      EXPECT_EQ(piece.top, 0);
      EXPECT_DOUBLE_EQ(piece.width, r + info.xorigin);
      EXPECT_EQ(piece.height, info.height);
      EXPECT_DOUBLE_EQ(piece.x, 100 + 450 - info.xorigin);
      EXPECT_DOUBLE_EQ(piece.y, 200 - info.yorigin);
    }
    auto onlyFixed = [](const std::set<int>& fr) {
      for (int f : fr)
        if (!kFixed.count(f)) return false;
      return true;
    };
    EXPECT_EQ(!onlyFixed(segFrames), c.segmentAnyFrame);
    EXPECT_EQ(!onlyFixed(pieceFrames), c.pieceAnyFrame);
  }
}

TEST(Lightning, EndPieceOfFourScaleOrLessIsNotDrawn) {
  Bolts b;
  EXPECT_EQ(b.draw(0, 0, 454, 0, 1).size(), 4u);    // 4 px: left out
  EXPECT_EQ(b.draw(0, 0, 454.5, 0, 1).size(), 5u);  // 4.5 px: drawn
}

TEST(Lightning, RowBlastBoltIsOneFullSegmentAcrossTheRow) {
  Bolts b;
  makeInStep<Effecthline>(b.f, 10, 540);
  EXPECT_EQ(b.f.headless->audio.count("sd_thunderhit", plat::HeadlessAudio::Event::kPlay), 1);
  // Drawn from the frame of its creation, 15 frames in all.
  for (int frame = 0; frame < 15; ++frame) {
    if (frame > 0) b.f.step();
    const auto calls = b.boltCalls();
    ASSERT_EQ(calls.size(), 4u);
    expectFlashes(calls, b.a, 20, 540, 700, 540, 1.5, 1);
    const Call& seg = calls[1];
    EXPECT_EQ(seg.sprite, b.a.bolt);
    EXPECT_FALSE(seg.part);
    EXPECT_EQ(seg.x, 20);
    EXPECT_EQ(seg.y, 540);
    EXPECT_EQ(seg.rotation, 0);
    EXPECT_EQ(seg.xscale, 1.5);
    EXPECT_EQ(std::fabs(seg.yscale), 1.5);
  }
  b.f.step();
  EXPECT_TRUE(b.boltCalls().empty());
  EXPECT_FALSE(b.f.rt->exists<Effecthline>());
}

TEST(Lightning, ColumnBlastBoltIsOneEndPieceInAFixedFrame) {
  Bolts b;
  const auto& info = b.f.rt->spriteInfo(b.a.bolt);
  makeInStep<Effectvline>(b.f, 360, 290);
  for (int frame = 0; frame < 15; ++frame) {
    if (frame > 0) b.f.step();
    const auto calls = b.boltCalls();
    ASSERT_EQ(calls.size(), 4u);
    expectFlashes(calls, b.a, 360, 340, 360, 940, 1.5, 1);
    const Call& piece = calls[1];
    EXPECT_EQ(piece.sprite, b.a.bolt);
    ASSERT_TRUE(piece.part);
    EXPECT_TRUE(kFixed.count(piece.frame)) << piece.frame;
    EXPECT_DOUBLE_EQ(piece.width, 400 + info.xorigin);
    EXPECT_EQ(piece.height, info.height);
    EXPECT_EQ(piece.xscale, 1.5);
    EXPECT_EQ(piece.yscale, 1.5);
    EXPECT_DOUBLE_EQ(piece.rotation, 270);
    // Turned to point down, the part's corner lies so that the origin
    // lands on the top row's centre.
    EXPECT_NEAR(piece.x, 360 + info.yorigin * 1.5, 1e-9);
    EXPECT_NEAR(piece.y, 340 - info.xorigin * 1.5, 1e-9);
  }
  b.f.step();
  EXPECT_TRUE(b.boltCalls().empty());
}

namespace {

std::vector<Call> stars(PlayFixture& f) {
  std::vector<Call> out;
  for (const Call& c : f.headless->graphics.calls())
    if (c.sprite == f.game->art.star) out.push_back(c);
  return out;
}

}  // namespace

TEST(ParticleBurst, FifteenYellowStarsOneFrameAfterCreation) {
  PlayFixture f(1, quietBoard());
  f.runTo(2);
  auto& parts = f.rt->particles();
  const int systems = parts.liveSystems(), types = parts.liveTypes();
  Effect* e = makeInStep<Effect>(f, 360, 640);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(parts.liveSystems(), systems + 1);
  EXPECT_EQ(parts.liveTypes(), types + 1);
  EXPECT_EQ(parts.count(e->Sname), 0);
  EXPECT_TRUE(stars(f).empty());
  EXPECT_EQ(parts.system(e->Sname)->depth, -10);

  f.step();
  EXPECT_EQ(parts.count(e->Sname), 15);
  const auto drawn = stars(f);
  ASSERT_EQ(drawn.size(), 15u);
  for (const Call& c : drawn) {
    EXPECT_EQ(c.tint, 0x00FFFFu);
    EXPECT_GT(c.alpha, 0.1);
    EXPECT_LE(c.alpha, 1);
    EXPECT_GE(c.xscale, 0.2);
    EXPECT_LE(c.xscale, 0.6);
    EXPECT_EQ(c.xscale, c.yscale);
    // One frame of flight at 2-4 px toward the upper half.
    EXPECT_LE(c.y, 640);
    EXPECT_LE(std::hypot(c.x - 360, c.y - 640), 4.0 + 1e-9);
    EXPECT_GE(std::hypot(c.x - 360, c.y - 640), 2.0 - 1e-9);
  }
  // The stars draw over the units and tiles.
  const auto& calls = f.headless->graphics.calls();
  size_t lastUnit = 0, firstStar = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].sprite == f.game->art.star) firstStar = std::min(firstStar, i);
    for (int k = 1; k <= 9; ++k)
      if (calls[i].sprite == f.game->art.unitRest[k]) lastUnit = i;
  }
  EXPECT_LT(lastUnit, firstStar);
}

TEST(ParticleBurst, EndsAtTheFirstPollWithoutAStarAndFreesItsSystemAndType) {
  PlayFixture f(1, quietBoard());
  f.runTo(2);
  auto& parts = f.rt->particles();
  const int systems = parts.liveSystems(), types = parts.liveTypes();
  Effect* e = makeInStep<Effect>(f, 200, 500);
  const int sys = e->Sname;
  int lastCount = -1, frames = 0;
  while (f.rt->exists<Effect>() && frames < 100) {
    lastCount = parts.count(sys);
    f.step();
    ++frames;
    if (f.rt->exists<Effect>()) {
      // Fading: every star stays drawn until its life is over.
      EXPECT_EQ(static_cast<int>(stars(f).size()), parts.count(sys));
    }
  }
  EXPECT_FALSE(f.rt->exists<Effect>());
  // It went in the frame after its last star died, not while one lived.
  EXPECT_EQ(lastCount, 0);
  // Lives of 15-30 frames, then one more poll.
  EXPECT_GE(frames, 17);
  EXPECT_LE(frames, 32);
  EXPECT_EQ(parts.liveSystems(), systems);
  EXPECT_EQ(parts.liveTypes(), types);
}

TEST(ParticleBurst, RoomRestartFreesTheSystemsOfLiveBursts) {
  PlayFixture f(1, quietBoard());
  f.runTo(2);
  makeInStep<Effect>(f, 200, 500);
  makeInStep<Effect>(f, 300, 500);
  f.step(3);
  ASSERT_EQ(f.rt->count<Effect>(), 2);
  EXPECT_EQ(f.rt->particles().liveSystems(), 2);
  // The request is carried out in the next frame, which then stops; the
  // room's first frame is drawn after it.
  f.rt->restartRoom();
  f.step(2);
  EXPECT_FALSE(f.rt->exists<Effect>());
  EXPECT_EQ(f.rt->particles().liveSystems(), 0);
  EXPECT_EQ(f.rt->particles().liveTypes(), 0);
  EXPECT_TRUE(stars(f).empty());
}

TEST(ParticleBurst, ReshuffleBurstsOwnOneSystemAndTypeEachAndFreeThemAll) {
  // No move on this board (cells of one kind are never two in a window), and
  // the rebuild draws it again, so only the reshuffle makes bursts.
  Board stuck(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) stuck[r][c] = (3 * r + c) % 9 + 1;
  PlayFixture f(1, stuck, testing_support::fillOrder(stuck));
  auto& parts = f.rt->particles();
  int most = 0;
  ASSERT_TRUE(f.runUntil([&] {
    const int n = f.rt->count<Effect>();
    most = std::max(most, n);
    EXPECT_EQ(parts.liveSystems(), n);
    EXPECT_EQ(parts.liveTypes(), n);
    return most > 0 && n == 0;
  }, 400));
  EXPECT_EQ(most, 49);
  EXPECT_EQ(parts.liveSystems(), 0);
  EXPECT_EQ(parts.liveTypes(), 0);
}
