// Frames a second of the play screen, headless.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "board/game.h"
#include "platform/headless.h"

namespace {

void BM_PlayScreenFirst6000Frames(benchmark::State& state) {
  const std::string data = std::filesystem::temp_directory_path().string();
  int64_t frames = 0;
  for (auto _ : state) {
    plat::Headless headless(GAME_ASSET_DIR, data);
    plat::Runtime rt(headless.services(), 12345, false);
    rt.loadSprites(nullptr);
    Game game(rt);
    game.startLevel(static_cast<int>(state.range(0)));
    for (int f = 0; f < 6000; ++f) rt.runFrame();
    frames += 6000;
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayScreenFirst6000Frames)->Arg(1)->Arg(61)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
