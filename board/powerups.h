#pragma once
#include "board/game.h"

// The power-up grade (0-5) that `kind` earns at (row, col) from the cells of
// its kind in line with it. The tested cell itself is not read.
int checkrow(const int grid[7][7], int row, int col, int kind);

// Creates the blasts of a grade at a destroyed unit's position.
void firepowerup(plat::Runtime& rt, int grade, double x, double y);

// Column blast: the seven cells of one column, for 6 frames.
class Desvline : public GameObject {
 public:
  Desvline();
  void initblast();
  void expire();
};

// Row blast: the seven cells of one row, for 6 frames.
class Deshline : public GameObject {
 public:
  Deshline();
  void initblast();
  void expire();
};

// Bomb blast: the 3 x 3 block around a cell, for 6 frames.
class Bomb9 : public GameObject {
 public:
  Bomb9();
  void initblast();
  void expire();
};

// A bomb visual that sets off a bomb blast (nothing in the game makes one).
class Effectbomb : public GameObject {
 public:
  Effectbomb();
  void initeffectbomb();
  void animationend();
};
