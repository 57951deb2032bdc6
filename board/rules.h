#pragma once
#include <cstdint>

// The game's level tables and scoring rules, each a pure function of the
// level (and score) it is asked about. Every level from 1 up falls in a band
// of each table; levels above 80 take the last band.

// Seconds on the clock when a level starts: 99, 129, 159 or 199.
int timeBand(int64_t level);

// The kinds a board fill and a refill draw from, le to numberunit inclusive.
struct KindRange {
  int le, numberunit;
};
KindRange kindRange(int64_t level);

// The score that wins the level.
int64_t targetScore(int64_t level);

// Points of the nth unit destroyed in one removal cycle: 10 n, 20 n from
// level 41.
int64_t pointsValue(int64_t level, int nth);

// The frame (design) of a level's cell tiles: one per band of ten levels.
int tileFrame(int64_t level);

// The shape of the level-select screen: kLevelPages pages of kLevelsPerPage
// level buttons. kLastPageLevel, the last level a page offers, is always
// shown; the levels after it are reached through the win overlay's next
// level.
constexpr int kLevelPages = 4;
constexpr int kLevelsPerPage = 20;
constexpr int64_t kLastPageLevel = int64_t{kLevelPages} * kLevelsPerPage;

// The star mark a level page shows for a level's best score: the frame of
// spr_starlevel (0 one star, 1 two, 2 three), or -1 for none. Lower bounds
// included: 1500 + 250, 500 and 750 times the level.
int starMark(int64_t level, int64_t best);

// Whether the result board shows result star k (0 to 2) for a final score,
// each by its own strict test; levelp is the level number when the board
// draws, already raised on a win.
bool resultStar(int k, int64_t score, int64_t target, int64_t levelp);
