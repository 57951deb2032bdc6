// Frames a second of whole levels played headless by the random-swap bot,
// from the board fill to the level end (the full clock).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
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

namespace {

// A long level with many rebuilds: level 61 starts on a stuck board twenty
// times over (each board is reshuffled and filled anew, the first 2,500
// frames or so), then the bot plays it to its end. The time of a frame just
// after the rebuilds (frames 3,000 to 5,000) and at the level's end (its last
// 2,000), each the median of blocks of 100 frames, with the instances alive
// then: flat when nothing piles up however many rebuilds came before.
void BM_LongLevelFrameCostEarlyAndLate(benchmark::State& state) {
  const std::string data = std::filesystem::temp_directory_path().string();
  SessionOptions o;
  o.seed = 3;
  o.entropy = false;
  o.level = 61;
  for (int board = 0; board < 20; ++board)
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) o.kinds.push_back((3 * r + c) % 9 + 1);  // no move anywhere
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<HeadlessGame>(GAME_ASSET_DIR, data, o);
    plat::Runtime& rt = world->rt();
    testing_support::LevelBot bot(11);
    world->begin();
    state.ResumeTiming();
    std::vector<double> blocks;  // microseconds a frame, per 100 frames
    int rebuilds = 0, lastUnitre = 0, instancesEarly = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (!rt.exists<Stop>() && rt.frame() < 200 * 60 * 2) {
      bot.beforeFrame(rt, world->game().g);
      rt.runFrame();
      const int unitre = world->game().g.unitre;
      rebuilds += lastUnitre == 1 && unitre == 0;
      lastUnitre = unitre;
      if (rt.frame() == 4000) instancesEarly = rt.instanceCount();
      if (rt.frame() % 100 == 0) {
        const auto t1 = std::chrono::steady_clock::now();
        blocks.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / 100);
        t0 = t1;
      }
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0 : v[v.size() / 2];
    };
    const size_t n = blocks.size();
    state.counters["us_per_frame_early"] =
        n >= 50 ? median(std::vector<double>(blocks.begin() + 30, blocks.begin() + 50)) : 0;
    state.counters["instances_early"] = instancesEarly;
    state.counters["us_per_frame_late"] =
        median(std::vector<double>(blocks.end() - std::min<size_t>(n, 20), blocks.end()));
    state.counters["rebuilds"] = rebuilds;
    state.counters["frames"] = static_cast<double>(rt.frame());
    state.counters["instances_at_end"] = rt.instanceCount();
  }
}
BENCHMARK(BM_LongLevelFrameCostEarlyAndLate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
