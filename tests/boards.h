#pragma once
// Literal boards for the play tests.
#include <initializer_list>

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

// A board without any line: along a row kinds step by 2 (mod 5), down a
// column by 1, so no two neighbours in a line share a kind.
inline Board quietBoard() {
  Board b(7, std::vector<int>(7));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) b[r][c] = (r + 2 * c) % 5 + 1;
  return b;
}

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

}  // namespace testing_support
