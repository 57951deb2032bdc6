// The progress file at its largest: loading a file of 10,000 keys under a
// record of 9,223,372,036,854,775,807 (the cost follows the file, not the
// record), saving a win into a file of 10,000 levels (read again under the
// folder's lock, merged with memory, written beside it and renamed), and
// saving every score of memory into a file that has lost them all (the
// merge's cost must follow the number of scores, not its square).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "screens/progress.h"

namespace {

// A fresh folder, removed at the end.
struct Folder {
  std::string dir;
  Folder() {
    char tmpl[] = "/tmp/match3-bench-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~Folder() { std::filesystem::remove_all(dir); }
  void write(const std::string& text) const {
    std::ofstream(dir + "/savegame.sav", std::ios::binary | std::ios::trunc) << text;
  }
};

// A progress file as a player could have written it: the record, then
// `keys` best scores at levels keyStep, 2 keyStep, ...
std::string progressText(int64_t record, int64_t keys, int64_t keyStep) {
  std::string t = "[0]\nlevel=" + std::to_string(record) + "\n[Level]\n";
  for (int64_t n = 1; n <= keys; ++n) t += std::to_string(n * keyStep) + "=" + std::to_string(1000000 + n) + "\n";
  return t;
}

void BM_LoadProgress10000Keys(benchmark::State& state) {
  const Folder folder;
  folder.write(progressText(INT64_MAX, 10000, 922337203685477LL));
  for (auto _ : state) {
    Globals g;
    loadprogress(g, folder.dir);
    benchmark::DoNotOptimize(g.keepscore.entries().size());
  }
}
BENCHMARK(BM_LoadProgress10000Keys)->Unit(benchmark::kMillisecond);

// Each round replays level 5,000 with a better score, so every save writes.
void BM_SaveProgress10000Keys(benchmark::State& state) {
  const Folder folder;
  folder.write(progressText(10000, 10000, 1));
  Globals g;
  loadprogress(g, folder.dir);
  g.levelp = 5000;
  g.score = 2000000;
  for (auto _ : state) {
    g.score += 1;
    saveprogress(g, folder.dir);
  }
  if (g.keepscore[5000] != g.score) state.SkipWithError("the save did not take the score");
}
BENCHMARK(BM_SaveProgress10000Keys)->Unit(benchmark::kMillisecond);

// Memory holds N best scores; the file on disk still holds the record but
// has lost its "Level" section's keys, so each save writes every one of them.
void BM_SaveLostScores(benchmark::State& state) {
  const int64_t n = state.range(0);
  const Folder folder;
  Globals g;
  g.level = n;
  for (int64_t k = 1; k <= n; ++k) g.keepscore.set(k, 1000000 + k);
  g.levelp = 1;
  g.score = 0;
  const std::string lost = progressText(n, 0, 1);
  for (auto _ : state) {
    state.PauseTiming();
    folder.write(lost);
    state.ResumeTiming();
    saveprogress(g, folder.dir);
  }
  Globals back;
  loadprogress(back, folder.dir);
  if (back.keepscore.entries().size() != static_cast<size_t>(n)) state.SkipWithError("scores were lost");
}
BENCHMARK(BM_SaveLostScores)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
