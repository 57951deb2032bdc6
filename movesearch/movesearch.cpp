#include "board/lines.h"
#include "board/unit.h"

// Looks for a one-cell move of this unit that would put it in a line of three
// of its kind: up, down, left, right, stopping after the first direction with
// a hit. Every run reports to the move census and releases the unit.
void Unit::movesearch() {
  Globals& G = g();
  if (movedai == 0 && readyForLines(G)) {
    static constexpr int kDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& dir : kDirs) {
      const int tr = uv + dir[0], tc = uh + dir[1];
      if (tr < 0 || tr > 6 || tc < 0 || tc > 6) continue;
      uvcm = tr;
      uhcm = tc;
      const int hits = lineCount(G.grid, tr, tc, unitid, uv, uh);
      if (hits > 0) {
        movedai = 1;
        G.countmove += hits;
        break;
      }
    }
  }
  G.unitcheckmove += 1;
  checkok = 1;
}
