/*
 * Turns a level number into bands, limits and points, with no state of its own.
 */
#include "board/rules.h"

int timeBand(int64_t level) {
  if (level <= 20) return 99;
  if (level <= 40) return 129;
  if (level <= 60) return 159;
  return 199;
}

KindRange kindRange(int64_t level) {
  if (level <= 4) return {1, 5};
  if (level <= 8) return {1, 6};
  if (level <= 12) return {2, 7};
  if (level <= 16) return {3, 8};
  if (level <= 40) return {4, 9};
  if (level <= 60) return {1, 7};
  return {1, 9};
}

int64_t targetScore(int64_t level) { return 1500 + 250 * level; }

int64_t pointsValue(int64_t level, int nth) { return (level < 41 ? 10 : 20) * int64_t{nth}; }

int tileFrame(int64_t level) {
  if (level < 1 || level > 80) return 0;
  // Frames repeat after 40 levels: level 11 gives 1, level 41 gives 0 again.
  return static_cast<int>(((level - 1) / 10) % 4);
}

int starMark(int64_t level, int64_t best) {
  if (best < 1500 + 250 * level) return -1;
  if (best < 1500 + 500 * level) return 0;
  if (best < 1500 + 750 * level) return 1;
  return 2;
}

// With level 10 just won, levelp is 11 and the target 4000, so star 1 needs more than 9500, while
// starMark() shows two stars for level 10 from 6500.
bool resultStar(int k, int64_t score, int64_t target, int64_t levelp) {
  switch (k) {
    case 0: return score > target;
    case 1: return score > target + 500 * levelp;
    default: return score > target + 750 * levelp;
  }
}
