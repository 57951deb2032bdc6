#pragma once
#include "board/game.h"

// Draws a whole number from its last digit leftward: the k-th character from
// the end at x - (k - 1) * pitch, frame d of the digit sprite for digit d. A
// character that is not a digit draws nothing but takes its place.
void drawNumber(plat::Runtime& rt, long long value, plat::SpriteId digits, double x, double y,
                double pitch, double scale);

// The floating score of a destroyed unit: rises for 15 frames.
class Textup : public GameObject {
 public:
  Textup();
  int scoreup = 0;
  void inittextup();
  void expire();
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

// Frame 0-3 of a tile for the level.
int tileFrame(int level);
