// Loading the progress at the start: a file of 10,000 keys under a record of
// 9,223,372,036,854,775,807. The cost follows the file, not the record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ini.h"
#include "screens/progress.h"

namespace {

void BM_LoadProgress10000Keys(benchmark::State& state) {
  char tmpl[] = "/tmp/match3-bench-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  {
    plat::IniStore file(dir + "/savegame.sav");
    file.setNumber("0", "level", INT64_MAX);
    for (int64_t n = 1; n < 10000; ++n) file.setNumber("Level", std::to_string(n * 922337203685477LL), 1000000 + n);
    if (!file.commit()) state.SkipWithError("could not write the progress file");
  }
  for (auto _ : state) {
    Globals g;
    loadprogress(g, dir);
    benchmark::DoNotOptimize(g.keepscore.entries().size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadProgress10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
