// The progress file at its largest: loading a file of 10,000 keys under a
// record of 9,223,372,036,854,775,807 (the cost follows the file, not the
// record), and saving a win into a file of 10,000 levels (read again under
// the folder's lock, merged with memory, written beside it and renamed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ini.h"
#include "screens/progress.h"

namespace {

// A fresh folder with a progress file of 10,000 keys; removed at the end.
struct ProgressFolder {
  std::string dir;
  explicit ProgressFolder(benchmark::State& state, int64_t record, int64_t keyStep) {
    char tmpl[] = "/tmp/match3-bench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    plat::IniStore file(dir + "/savegame.sav");
    file.setNumber("0", "level", record);
    for (int64_t n = 1; n <= 10000; ++n) file.setNumber("Level", std::to_string(n * keyStep), 1000000 + n);
    if (!file.commit()) state.SkipWithError("could not write the progress file");
  }
  ~ProgressFolder() { std::filesystem::remove_all(dir); }
};

void BM_LoadProgress10000Keys(benchmark::State& state) {
  const ProgressFolder folder(state, INT64_MAX, 922337203685477LL);
  for (auto _ : state) {
    Globals g;
    loadprogress(g, folder.dir);
    benchmark::DoNotOptimize(g.keepscore.entries().size());
  }
}
BENCHMARK(BM_LoadProgress10000Keys)->Unit(benchmark::kMillisecond);

// Each round replays level 5,000 with a better score, so every save writes.
void BM_SaveProgress10000Keys(benchmark::State& state) {
  const ProgressFolder folder(state, 10000, 1);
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

}  // namespace
