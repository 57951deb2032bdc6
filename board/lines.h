#pragma once

// The line-of-three test: the number (0-6) of windows through (row, col)
// that lie wholly on the board, leave out the cell (skipRow, skipCol), and
// hold `kind` in both of their other cells. The tested cell itself is never
// read; 0, -1 and -2 never equal a kind. Pass skipRow = -1 for no left-out
// cell.
int lineCount(const int grid[7][7], int row, int col, int kind, int skipRow = -1, int skipCol = -1);
