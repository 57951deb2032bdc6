// The screens around the board: opening the level-select screen with a small
// and a huge record (its cost must not follow the record), and opening the
// pause overlay on the software renderer, its screenshot included.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "game/headless_game.h"
#include "game/session.h"
#include "platform/sdl_backend.h"
#include "screens/levelselect.h"
#include "screens/overlay.h"

namespace {

std::string freshFolder(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The level-select screen entered anew and run to its first page with its
// buttons (two frames), after a progress load of the given record.
void BM_LevelSelectOpens(benchmark::State& state) {
  const std::string data = freshFolder("match3-bench-levels");
  std::ofstream(data + "/savegame.sav") << "[0]\nlevel=" << state.range(0) << "\n";
  SessionOptions o;
  o.entropy = false;
  HeadlessGame world(GAME_ASSET_DIR, data, o);
  if (!world.ok()) {
    state.SkipWithError(world.error().c_str());
    return;
  }
  world.begin();
  plat::Runtime& rt = world.rt();
  for (auto _ : state) {
    rt.start(world.session.screens->rm_level);
    rt.runFrame();
    rt.runFrame();
  }
  state.counters["buttons"] = rt.count<Chooselevel>();
}
BENCHMARK(BM_LevelSelectOpens)->Arg(5)->Arg(2000000000)->Unit(benchmark::kMicrosecond);

// The frame in which the pause button opens the overlay (screenshot, freeze,
// the overlay's buttons), software-rendered at 720 x 1280; resuming happens
// outside the timing.
void BM_PauseOverlayOpeningFrame(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  plat::SdlPlatform sdl;
  plat::SdlOptions so;
  so.assetDir = GAME_ASSET_DIR;
  so.dataDir = freshFolder("match3-bench-overlay");
  so.offscreen = true;
  so.softwareRenderer = true;
  so.windowHeight = 1280;
  SessionOptions o;
  o.entropy = false;
  o.seed = 12345;
  o.level = 1;
  Session game;
  std::string err;
  const plat::OpenBackend open = sdl.opener(so);
  if (!game.open(GAME_ASSET_DIR, open, o, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  game.begin();
  plat::Runtime& rt = game.rt();
  for (int f = 0; f < 70; ++f) rt.runFrame();
  // As in play, the pictures are decoded long before a player can pause.
  const plat::PictureStore& pics = sdl.graphics().pictures();
  while (pics.decoded() < pics.size()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::vector<double> ms;
  for (auto _ : state) {
    rt.pointerDown(650, 1070);
    const auto t0 = std::chrono::steady_clock::now();
    rt.runFrame();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    rt.pointerUp();
    rt.runFrame();
    rt.pointerDown(360, 440);  // resume
    rt.runFrame();
    rt.pointerUp();
    rt.runFrame();
    state.ResumeTiming();
  }
  const double first = ms.empty() ? 0 : ms.front();
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["first_ms"] = first;
  }
}
BENCHMARK(BM_PauseOverlayOpeningFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
