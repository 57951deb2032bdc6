// One play-screen frame (board, HUD, effects) drawn by the SDL back end's
// software drawing at 720 x 1280 into an offscreen window: as the game
// draws (only where the frame differs from the last one), and drawn whole
// (as after a resize, or when everything moves).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "board/effects.h"
#include "board/game.h"
#include "game/session.h"
#include "platform/runtime.h"
#include "platform/sdl_backend.h"

namespace {

// A full board without a line but with a move, so it stays at rest.
std::vector<int> restingBoard() {
  int b[7][7];
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = (r + 2 * c) % 9 + 1;
  b[3][1] = b[3][2] = 6;
  b[2][2] = 2;
  b[4][2] = 4;
  b[2][3] = 6;
  b[3][3] = 1;
  std::vector<int> out;
  for (auto& row : b) out.insert(out.end(), row, row + 7);
  return out;
}

struct Play {
  plat::SdlPlatform sdl;
  Session session;
  plat::Runtime* rt = nullptr;
  Game* game = nullptr;
  bool ok = false;
  // windowHeight 0 fits the window to the display, as the game does.
  explicit Play(int level, int windowHeight = 1280, bool whole = false) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string err;
    plat::SdlOptions o;
    o.assetDir = GAME_ASSET_DIR;
    o.dataDir = std::filesystem::temp_directory_path().string();
    o.offscreen = true;
    o.softwareRenderer = true;
    o.windowHeight = windowHeight;
    SessionOptions so;
    so.seed = 12345;
    so.entropy = false;
    so.level = level;
    so.kinds = restingBoard();
    const plat::OpenBackend open = sdl.opener(o);
    if (!session.open(GAME_ASSET_DIR, open, so, &err)) return;
    rt = session.runtime.get();
    game = session.game.get();
    session.begin();
    sdl.graphics().setRedrawChangesOnly(!whole);
    for (int f = 0; f < 70; ++f) rt->runFrame();  // filled, searched, at rest
    // Every picture decoded, so no decoding thread runs beside the frames.
    const plat::PictureStore& pics = sdl.graphics().pictures();
    while (pics.decoded() < pics.size()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ok = true;
  }
};

void report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

// The board at rest with the HUD, at a level, in a window of the room's
// size or (second argument 0) fitted to the display; drawn whole with a
// third argument 1.
void BM_SoftwareFrameAtRest(benchmark::State& state) {
  Play p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
         state.range(2) != 0);
  if (!p.ok) {
    state.SkipWithError("no SDL");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    p.game->g.time = 99;
    const auto t0 = std::chrono::steady_clock::now();
    p.rt->runFrame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count());
  }
  report(state, ms);
}
BENCHMARK(BM_SoftwareFrameAtRest)
    ->Args({1, 1280, 0})
    ->Args({41, 1280, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1280, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The same with a row and a column bolt and seven star bursts always alive
// (drawn whole with argument 1).
void BM_SoftwareFrameWithEffects(benchmark::State& state) {
  Play p(1, 1280, state.range(0) != 0);
  if (!p.ok) {
    state.SkipWithError("no SDL");
    return;
  }
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    p.game->g.time = 99;
    if (n++ % 15 == 0) {
      p.rt->create<Effectvline>(360, 290);
      p.rt->create<Effecthline>(10, 640);
      for (int c = 0; c < 7; ++c) p.rt->create<Effect>(cellX(c), cellY(3));
    }
    const auto t0 = std::chrono::steady_clock::now();
    p.rt->runFrame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count());
  }
  report(state, ms);
}
BENCHMARK(BM_SoftwareFrameWithEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
