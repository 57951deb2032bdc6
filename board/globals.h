#pragma once
#include <string>
#include <vector>

#include "platform/assets.h"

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

  // Level.
  int gamestart = 0, levelp = 0, time = 0, target = 0, score = 0, tile = 0;
  plat::SoundId sd_use = plat::kNoSound;

  // Screen flow.
  int play = 0, exits = 0, restart = 0, puase = 0;
};
