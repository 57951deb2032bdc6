// Pictures of the play screen drawn by the real SDL back end at chosen
// frames of scripted levels, compared with the reference pictures under
// tests/reference/. UPDATE_SCREENSHOTS=1 writes the references whose pixels
// changed (look at them before committing).
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/control.h"
#include "board/unit.h"
#include "tests/boards.h"
#include "tests/sdl_play.h"

using testing_support::Board;
using testing_support::quietBoard;
using testing_support::SdlPlay;

namespace {

constexpr int kW = 720, kH = 1280;

// A line of three purple2 in row 3, and every kind on the board.
Board lineBoard() {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = (r + 2 * c) % 9 + 1;
  // (r + 2c) % 9 gives no line either: neighbours differ by 1 or 2 mod 9.
  b[3][1] = b[3][2] = b[3][3] = 6;
  b[2][2] = 2;
  b[4][2] = 4;
  return b;
}

std::string referencePath(const std::string& name) {
  return std::string(GAME_SOURCE_DIR) + "/tests/reference/" + name + ".png";
}

bool loadRgba(const std::string& path, std::vector<uint8_t>* out) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  bool ok = s->w == kW && s->h == kH;
  if (ok) {
    out->resize(static_cast<size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
      std::memcpy(out->data() + static_cast<size_t>(y) * kW * 4,
                  static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, kW * 4);
  }
  SDL_FreeSurface(s);
  return ok;
}

// How far a picture is from its reference: small differences of scaling and
// blending pass, a changed picture (even one digit) does not.
struct Difference {
  double mean = 0;  // mean channel difference
  long far = 0;     // pixels with a channel more than 64 off
  bool same() const { return mean < 0.5 && far < 16; }
};

Difference compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  Difference d;
  double sum = 0;
  for (size_t i = 0; i < got.size(); i += 4) {
    int worst = 0;
    for (int ch = 0; ch < 3; ++ch) {
      const int c = std::abs(int(got[i + ch]) - int(want[i + ch]));
      sum += c;
      worst = std::max(worst, c);
    }
    d.far += worst > 64;
  }
  d.mean = sum / (static_cast<double>(kW) * kH * 3);
  // A changed digit of the clock is some tens of pixels far off.
  return d;
}

// Compares the last drawn frame with its reference. UPDATE_SCREENSHOTS=1
// writes the reference instead, but only where a pixel changed: the encoder
// need not give the same bytes for the same pixels, so a picture is compared
// by its pixels and an unchanged one is never written again.
void expectLooksLike(SdlPlay& p, const std::string& name) {
  std::vector<uint8_t> got;
  ASSERT_TRUE(p.sdl.graphics().readPixels(&got));
  std::vector<uint8_t> want;
  const bool have = loadRgba(referencePath(name), &want);
  if (std::getenv("UPDATE_SCREENSHOTS")) {
    if (have && got == want) return;
    std::filesystem::create_directories(std::filesystem::path(referencePath(name)).parent_path());
    ASSERT_TRUE(p.sdl.graphics().saveScreen(referencePath(name)));
    return;
  }
  ASSERT_TRUE(have) << "no reference " << referencePath(name);
  const Difference d = compare(got, want);
  if (!d.same()) {
    const std::string keep = (std::filesystem::temp_directory_path() / (name + "-actual.png")).string();
    p.sdl.graphics().saveScreen(keep);
    ADD_FAILURE() << name << ": mean channel difference " << d.mean << ", " << d.far
                  << " pixels far off; this frame is in " << keep;
  }
}

}  // namespace

TEST(Screenshots, BoardFillAndTheBoardAtRest) {
  SdlPlay p(12, quietBoard(), {}, 7);
  ASSERT_TRUE(p.ok) << p.error;
  p.runTo(25);
  expectLooksLike(p, "fill_frame25");
  p.runTo(60);
  expectLooksLike(p, "rest_frame60");
  // Half the target (4500 at level 12) with the bar caught up: half full.
  p.g().score = 2250;
  Control* control = nullptr;
  p.rt->forEach<Control>([&](Control& c) { control = &c; });
  ASSERT_NE(control, nullptr);
  control->sbarSteps = 250;
  p.runTo(61);
  expectLooksLike(p, "bar_half");
}

TEST(Screenshots, VanishingLineAndItsFloatingScores) {
  SdlPlay p(1, lineBoard(), {}, 7);
  ASSERT_TRUE(p.ok) << p.error;
  p.runTo(62);
  expectLooksLike(p, "vanish_frame62");
  for (int limit = 0; p.g().unitcre < 3 && limit < 200; ++limit) p.rt->runFrame();
  ASSERT_EQ(p.g().unitcre, 3);
  p.runTo(p.frame() + 4);
  expectLooksLike(p, "scores");
  p.runTo(p.frame() + 8);
  expectLooksLike(p, "scores_later");
}

TEST(Screenshots, BlastWithLightningAndStars) {
  SdlPlay p(41, lineBoard(), {}, 7);
  ASSERT_TRUE(p.ok) << p.error;
  p.runTo(50);
  // The middle unit of the line fires a column and a row blast when it goes.
  Unit* middle = nullptr;
  p.rt->forEach<Unit>([&](Unit& u) {
    if (u.uv == 3 && u.uh == 2) middle = &u;
  });
  ASSERT_NE(middle, nullptr);
  middle->powerup = 3;
  for (int limit = 0; p.g().unitcre == 0 && limit < 200; ++limit) p.rt->runFrame();
  ASSERT_GT(p.g().unitcre, 3);
  p.runTo(p.frame() + 3);
  expectLooksLike(p, "blast");
}

namespace {

// The progress file of `won` levels, level d with the best score `best(d)`.
std::string progress(int won, int64_t (*best)(int)) {
  std::string text = "[0]\nlevel=" + std::to_string(won) + "\n[Level]\n";
  for (int d = 1; d <= won; ++d) text += std::to_string(d) + "=" + std::to_string(best(d)) + "\n";
  return text;
}

SessionOptions startOptions() {
  SessionOptions o;
  o.entropy = false;
  o.seed = 7;
  return o;
}

TEST(Screenshots, StartScreenAndItsPressedButton) {
  SdlPlay p(startOptions(), {});
  ASSERT_TRUE(p.ok) << p.error;
  p.runTo(2);
  expectLooksLike(p, "start");
}

TEST(Screenshots, LevelPages) {
  struct Case {
    const char* name;
    int won;
    int64_t (*best)(int);
    int page;
  };
  // Five won with one, two, three, two and no stars (a missing best score).
  const Case cases[] = {
      {"levels_none", 0, nullptr, 1},
      {"levels_five", 5,
       [](int d) -> int64_t {
         const int64_t bands[] = {0, 250, 500, 750, 500, 0};
         return d == 5 ? 0 : 1500 + bands[d] * d;
       },
       1},
      {"levels_all_page4", 80, [](int d) -> int64_t { return 1500 + 250 * d + (d % 3) * 250 * d; },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlPlay p(startOptions(), c.won ? std::vector<std::pair<std::string, std::string>>{
                                          {"savegame.sav", progress(c.won, c.best)}}
                                    : std::vector<std::pair<std::string, std::string>>{});
    ASSERT_TRUE(p.ok) << p.error;
    p.tap(360, 900);
    for (int i = 1; i < c.page; ++i) {
      p.runTo(p.frame() + 12);
      p.tap(600, 1085);
    }
    p.runTo(p.frame() + 14);
    expectLooksLike(p, c.name);
  }
}

TEST(Screenshots, PauseWinAndLossOverlays) {
  {
    SdlPlay p(1, quietBoard(), {}, 7);
    ASSERT_TRUE(p.ok) << p.error;
    p.runTo(60);
    p.tap(650, 1070);
    expectLooksLike(p, "overlay_pause");
  }
  for (const auto& [name, score] : {std::pair{"overlay_win3", int64_t{3990}},
                                    std::pair{"overlay_loss", int64_t{420}}}) {
    SdlPlay p(1, quietBoard(), {}, 7);
    ASSERT_TRUE(p.ok) << p.error;
    p.runTo(59);
    p.g().score = score;
    p.g().time = 0;
    p.runTo(62);
    expectLooksLike(p, name);
  }
}

}  // namespace
