#pragma once
#include "board/game.h"

// The power-up grade (0-5) that `kind` earns at (row, col) from the cells of
// its kind in line with it. The tested cell itself is not read.
int checkrow(const int grid[7][7], int row, int col, int kind);

// Creates the blasts of a grade at a destroyed unit's position.
void firepowerup(plat::Runtime& rt, int grade, double x, double y);

// A blast: for 6 frames it destroys the units it touches (see Unit::blasthit).
class Blast : public Expiring {
 public:
  enum Shape { kColumn, kRow, kBomb };
  void initblast();

 protected:
  explicit Blast(Shape shape);

 private:
  Shape shape_;
};

// Column blast: the seven cells of one column, with its lightning.
class Desvline : public Blast {
 public:
  Desvline() : Blast(kColumn) {}
};

// Row blast: the seven cells of one row, with its lightning.
class Deshline : public Blast {
 public:
  Deshline() : Blast(kRow) {}
};

// Bomb blast: the 3 x 3 block around a cell.
class Bomb9 : public Blast {
 public:
  Bomb9() : Blast(kBomb) {}
};
