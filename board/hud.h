#pragma once
#include "board/game.h"

// Draws a whole number from its last digit leftward: the k-th character from
// the end at x - (k - 1) * pitch, frame d of the digit sprite for digit d. A
// character that is not a digit draws nothing but takes its place. With a
// rise, each character stands that much higher than the one after it; the
// result is the y the pen ends at.
double drawNumber(plat::Runtime& rt, long long value, plat::SpriteId digits, double x, double y,
                  double pitch, double scale, double rise = 0);

// The floating score of a destroyed unit: rises for 15 frames.
class Textup : public Expiring {
 public:
  Textup();
  int scoreup = 0;
  void inittextup();
  void drawtextup();
};

// Cell tiles: the board's ground, one picture per band of ten levels; above
// level 40 every other tile of a fill is the second design.
class Tile : public GameObject {
 public:
  Tile();
  void inittile();
};

class Tile2 : public GameObject {
 public:
  Tile2();
  void inittile2();
};

