#include "board/lines.h"
#include "board/unit.h"

// The swap's verdict, one frame after the first unit's midpoint: keep (reon 0)
// when the first unit's kind makes a line at the second unit's cell or the
// second unit's kind at the first unit's cell. Both cells hold their swap
// marks, so no window through the other swapped cell can match.
void Unit::swapcheck() {
  Globals& G = g();
  if (G.checkre != 1) {
    G.reon = 1;
    return;
  }
  if (lineCount(G.grid, uvn, uhn, unitid) > 0) G.reon = 0;
  if (lineCount(G.grid, uv, uh, G.p2id) > 0) G.reon = 0;
}
