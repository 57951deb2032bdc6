/*
 * Counts the lines of three through a cell by testing six pairs of neighbouring offsets.
 */
#include "board/lines.h"

namespace {
struct Window {
  int r1, c1, r2, c2;  // offsets of the two other cells
};
// N2, S2, W2, E2, WE, NS.
constexpr Window kWindows[6] = {{-1, 0, -2, 0}, {1, 0, 2, 0}, {0, -1, 0, -2},
                                {0, 1, 0, 2},   {0, -1, 0, 1}, {-1, 0, 1, 0}};
inline bool onBoard(int r, int c) { return r >= 0 && r < 7 && c >= 0 && c < 7; }
}  // namespace

// Windows overlap, so longer lines count more than once: in a row of five the end cells get 1, the
// next 2 and the middle 3.
int lineCount(const int grid[7][7], int row, int col, int kind, int skipRow, int skipCol) {
  int n = 0;
  for (const Window& w : kWindows) {
    const int ar = row + w.r1, ac = col + w.c1, br = row + w.r2, bc = col + w.c2;
    if (!onBoard(ar, ac) || !onBoard(br, bc)) continue;
    if ((ar == skipRow && ac == skipCol) || (br == skipRow && bc == skipCol)) continue;
    if (grid[ar][ac] == kind && grid[br][bc] == kind) ++n;
  }
  return n;
}
