#pragma once
// Literal boards for the play tests, and an independent line finder.
#include <initializer_list>
#include <utility>

#include "tests/play_fixture.h"

namespace testing_support {

// Kinds by cell parity: 1 at (even row, even column), 2 at (even, odd),
// 3 at (odd, even), 4 at (odd, odd). No line, and no swap can ever make one.
inline Board parityBoard() {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = 1 + (r % 2) * 2 + (c % 2);
  return b;
}

// A full board of kinds 1-5 whose kinds step by `down` (mod 5) from row to
// row and by `across` from column to column: with steps of 1 and 2 no two
// neighbours in a line share a kind, so it holds no line of three.
inline Board steppedBoard(int down, int across) {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = (down * r + across * c) % 5 + 1;
  return b;
}

// Line-free boards: kinds step by 2 along a row and 1 down a column (quiet),
// or 1 along a row and 2 down a column (line-free).
inline Board quietBoard() { return steppedBoard(1, 2); }
inline Board lineFreeBoard() { return steppedBoard(2, 1); }

// A board without lines that has one move: (5,2) down makes 3 3 3 in row 6.
inline const Board kOneMoveBoard = {
    {1, 2, 3, 4, 5, 1, 2}, {3, 4, 5, 1, 2, 3, 4}, {5, 1, 2, 3, 4, 5, 1}, {2, 3, 4, 5, 1, 2, 3},
    {4, 5, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 1, 2}, {3, 3, 5, 1, 2, 3, 4},
};

struct CellKind {
  int row, col, kind;
};

// `base` with some cells replaced.
inline Board withCells(Board base, std::initializer_list<CellKind> cells) {
  for (const CellKind& c : cells) base[c.row][c.col] = c.kind;
  return base;
}

// The parity board with exactly two moves: (2,2) down makes 5 5 5 in row 3,
// (5,6) down makes 6 6 6 in row 6.
inline Board twoMoveBoard() {
  return withCells(parityBoard(), {{2, 2, 5}, {3, 0, 5}, {3, 1, 5}, {6, 4, 6}, {6, 5, 6}, {5, 6, 6}});
}

// The line-free board (or another) with one `kind` written into the cells.
inline Board withCells(int kind, const std::vector<std::pair<int, int>>& cells,
                       Board b = lineFreeBoard()) {
  for (const auto& [r, c] : cells) b = withCells(b, {{r, c, kind}});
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

// True when swapping the two cells puts a line of three anywhere on the board.
inline bool swapMakesLine(Board b, int r1, int c1, int r2, int c2) {
  std::swap(b[r1][c1], b[r2][c2]);
  return anyLine(b);
}

}  // namespace testing_support
