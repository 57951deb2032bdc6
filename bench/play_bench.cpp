// Frames a second of the play screen, headless.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/headless_game.h"

namespace {

// Each iteration builds a new game from the same seed. Timing is not paused, so opening the game
// counts along with its 6,000 frames.
void BM_PlayScreenFirst6000Frames(benchmark::State& state) {
  const std::string data = std::filesystem::temp_directory_path().string();
  int64_t frames = 0;
  for (auto _ : state) {
    SessionOptions o;
    o.seed = 12345;
    o.entropy = false;
    o.level = state.range(0);
    HeadlessGame world(GAME_ASSET_DIR, data, o);
    plat::Runtime& rt = world.rt();
    world.begin();
    for (int f = 0; f < 6000; ++f) rt.runFrame();
    frames += 6000;
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayScreenFirst6000Frames)->Arg(1)->Arg(61)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies the main function that runs the registered benchmarks; a program can have only one.
BENCHMARK_MAIN();
