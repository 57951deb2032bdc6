// A long headless run: the bot plays level after level for a million frames
// (each result overlay answered with its play or restart button), and the
// process's resident memory is taken at the start and at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "game/headless_game.h"
#include "screens/overlay.h"
#include "tests/level_bot.h"

namespace {

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

void BM_MillionFramesMemory(benchmark::State& state) {
  const std::string data =
      (std::filesystem::temp_directory_path() / "match3-bench-soak").string();
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  for (auto _ : state) {
    SessionOptions o;
    o.seed = 99;
    o.entropy = false;
    o.level = 61;
    HeadlessGame world(GAME_ASSET_DIR, data, o);
    plat::Runtime& rt = world.rt();
    testing_support::LevelBot bot(5);
    world.begin();
    long at[4] = {};
    int overlayFrame = 0;  // frames the current overlay has stood
    int overlays = 0;
    for (int64_t f = 0; f < 1'000'000; ++f) {
      if (f == 100'000) at[0] = residentKb();
      if (f == 400'000) at[1] = residentKb();
      if (f == 700'000) at[2] = residentKb();
      if (rt.exists<Stop>()) {
        // The result's play (a win) or restart (a loss) button, pressed once.
        if (overlayFrame == 0) {
          ++overlays;
          rt.pointerUp();
          rt.pointerDown(360, 610);
        } else if (overlayFrame == 1) {
          rt.pointerUp();
        }
        ++overlayFrame;
      } else {
        overlayFrame = 0;
        bot.beforeFrame(rt, world.game().g);
      }
      rt.runFrame();
    }
    at[3] = residentKb();
    state.counters["rss_kb_100k"] = static_cast<double>(at[0]);
    state.counters["rss_kb_400k"] = static_cast<double>(at[1]);
    state.counters["rss_kb_700k"] = static_cast<double>(at[2]);
    state.counters["rss_kb_1M"] = static_cast<double>(at[3]);
    state.counters["levels"] = overlays;
    state.counters["levelp_at_end"] = static_cast<double>(world.game().g.levelp);
    state.counters["instances_at_end"] = rt.instanceCount();
  }
}
BENCHMARK(BM_MillionFramesMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
