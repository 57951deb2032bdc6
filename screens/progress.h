#pragma once
#include <string>

#include "board/globals.h"

// The player's progress: "savegame.sav" holds the highest level won
// (section "0", key "level") and the best winning score of each level won
// (section "Level", key = the level number); "scores.ini" holds a score
// that is read and never used.

// Reads both files into `level`, `keepscore` and `highscore`. A record that
// is not a number reads 0, one below 0 reads 0, a fraction its floor; only
// the "Level" keys present are read, so a huge record costs nothing.
// dataDir: the game's data folder (holds "savegame.sav" and "scores.ini").
void loadprogress(Globals& g, const std::string& dataDir);

// After a win of `levelp` with `score`: raises the record, or keeps a better
// score, in memory and in the file. A file that could not be read whole, or
// whose record is not a whole number of 0 or more, is kept aside before it is
// replaced. A failed write leaves the values in memory and the game goes on.
void saveprogress(Globals& g, const std::string& dataDir);
