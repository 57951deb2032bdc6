#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/assets.h"

// Best winning score by level number. Holds only the levels that have an
// entry, so a huge record costs nothing; a level without one reads as 0.
class ScoreTable {
 public:
  int64_t operator[](int64_t level) const {
    const auto it = entries_.find(level);
    return it == entries_.end() ? 0 : it->second;
  }
  void set(int64_t level, int64_t score) { entries_[level] = score; }
  void clear() { entries_.clear(); }
  const std::map<int64_t, int64_t>& entries() const { return entries_; }

 private:
  std::map<int64_t, int64_t> entries_;
};

// The shared game state: one record that lives as long as the game. Handlers
// hand work on to each other through these flags and counters.
struct Globals {
  // Board and unit creation.
  int grid[7][7] = {};  // [row][column]; kind 1-9, 0 empty, -1/-2 swap marks
  int nameunit = 0, vline = 0, hline = 0, numberunit = 0;

  // Selection and swap. The slot arrays use slots 1 (first unit) and 2.
  int select = 0, newselect = 0, unit = 0;
  double unit_x[3] = {}, unit_y[3] = {};
  int unit_v_line[3] = {}, unit_h_line[3] = {};
  int moveon = 0, checkre = 0, reon = 1, p1 = 0, p2 = 0, p2id = 0, playon = 0;

  // Falling, removal and refill.
  int movestep = 0, destroycount = 0, destroyon = 0, textup = 0, cre = 0, unitcre = 0;

  // Search pass and reshuffle.
  int loopcheckmove = 0, unitcheckmove = 0, countmove = 0, movecheckall = 0;
  int unitre = 0, unitdesre = 0;

  // Level. Level numbers and scores are 64-bit, so no level number overflows
  // the target or the time bonus.
  int gamestart = 0, tile = 0;
  int64_t levelp = 0, time = 0, target = 0, score = 0;
  plat::SoundId sd_use = plat::kNoSound;

  // Screen flow: the overlay's request flags and pause mode, the level-select
  // screen's page number, star-mark offset and button counter.
  int play = 0, exits = 0, restart = 0, puase = 0;
  int next = 0, draw = 0;
  int64_t chooselevel = 0;

  // Progress: the highest level won, the best winning score of each level,
  // and the score file's value (read, never used).
  int64_t level = 0;
  ScoreTable keepscore;
  int64_t highscore = 0;

  // The first ad network's banner and interstitial ad-unit identifiers.
  std::string BANNER_ID, BANNER_ID2;
};
