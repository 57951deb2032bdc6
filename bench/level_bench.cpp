// Frames a second of whole levels played headless by the random-swap bot,
// from the board fill to the level end (the full clock).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/headless_game.h"
#include "screens/overlay.h"
#include "tests/level_bot.h"

namespace {

void BM_WholeLevelWithBot(benchmark::State& state) {
  const std::string data = std::filesystem::temp_directory_path().string();
  const int level = static_cast<int>(state.range(0));
  int64_t frames = 0;
  const uint64_t seed = 1;  // the same level every iteration
  SessionOptions o;
  o.seed = seed;
  o.entropy = false;
  o.level = level;
  for (auto _ : state) {
    // Opening the game (the sprite table, the sounds' headers) is not a
    // frame of play.
    state.PauseTiming();
    auto world = std::make_unique<HeadlessGame>(GAME_ASSET_DIR, data, o);
    plat::Runtime& rt = world->rt();
    Game& game = world->game();
    testing_support::LevelBot bot(seed * 31 + 7);
    world->begin();
    state.ResumeTiming();
    const int64_t start = rt.frame();
    // A level's clock is at most 199 seconds; the bound only guards the loop.
    while (!rt.exists<Stop>() && rt.frame() - start < 200 * 60 * 2) {
      bot.beforeFrame(rt, game.g);
      rt.runFrame();
    }
    if (!rt.exists<Stop>()) state.SkipWithError("the level did not end");
    frames += rt.frame() - start;
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["frames_per_level"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeLevelWithBot)->Arg(1)->Arg(41)->Arg(61)->Unit(benchmark::kMillisecond);

}  // namespace
