#pragma once
// Literal boards for the play fixture and an independent line finder.
#include <initializer_list>
#include <utility>

#include "tests/play_fixture.h"

namespace testing_support {

// A full board of kinds 1-5 with no line of three anywhere: neighbours in a
// row differ by 1, in a column by 2 (mod 5).
inline Board lineFreeBoard() {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = (2 * r + c) % 5 + 1;
  return b;
}

// The line-free board with `kind` written into the given cells.
inline Board withCells(int kind, const std::vector<std::pair<int, int>>& cells,
                       Board b = lineFreeBoard()) {
  for (const auto& [r, c] : cells) b[r][c] = kind;
  return b;
}

// True when some row or column holds three equal kinds (1-9) in a row.
inline bool anyLine(const Board& b) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const int k = b[r][c];
      if (k < 1) continue;
      if (c + 2 < 7 && b[r][c + 1] == k && b[r][c + 2] == k) return true;
      if (r + 2 < 7 && b[r + 1][c] == k && b[r + 2][c] == k) return true;
    }
  return false;
}

}  // namespace testing_support

namespace testing_support {

// True when swapping the two cells puts a line of three anywhere on the board.
inline bool swapMakesLine(Board b, int r1, int c1, int r2, int c2) {
  std::swap(b[r1][c1], b[r2][c2]);
  return anyLine(b);
}

}  // namespace testing_support
