// One search pass over the 49 units of a full board, and the line-of-three
// test on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "board/game.h"
#include "board/lines.h"
#include "board/unit.h"
#include "game/headless_game.h"

namespace {

// A level started on a full board without a line (kinds by (2r + c) mod 5,
// three cells changed so that some swaps make lines), run past its first
// search pass so that every unit is settled and searchable.
SessionOptions board49Options() {
  SessionOptions o;
  o.seed = 7;
  o.entropy = false;
  o.level = 1;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) o.kinds.push_back((2 * r + c) % 5 + 1);
  o.kinds[2 * 7 + 4] = o.kinds[3 * 7 + 5] = o.kinds[3 * 7 + 6] = 6;
  return o;
}

struct Board49 {
  HeadlessGame world{GAME_ASSET_DIR, std::filesystem::temp_directory_path().string(),
                     board49Options()};
  plat::Runtime& rt = world.rt();
  Game& game = world.game();
  std::vector<Unit*> units;

  Board49() {
    world.begin();
    for (int f = 0; f < 53; ++f) rt.runFrame();
    rt.forEach<Unit>([&](Unit& u) { units.push_back(&u); });
  }
};

void BM_MoveSearchPass49Units(benchmark::State& state) {
  Board49 b;
  Globals& g = b.game.g;
  for (auto _ : state) {
    g.countmove = 0;
    g.unitcheckmove = 0;
    for (Unit* u : b.units) {
      u->movedai = 0;
      u->movesearch();
    }
    benchmark::DoNotOptimize(g.countmove);
  }
  state.counters["units"] = static_cast<double>(b.units.size());
  state.counters["hits"] = g.countmove;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.units.size()));
}
BENCHMARK(BM_MoveSearchPass49Units);

void BM_LineCount49Cells(benchmark::State& state) {
  Board49 b;
  const Globals& g = b.game.g;
  for (auto _ : state) {
    int n = 0;
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) n += lineCount(g.grid, r, c, g.grid[r][c], r > 0 ? r - 1 : 1, c);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * 49);
}
BENCHMARK(BM_LineCount49Cells);

}  // namespace
