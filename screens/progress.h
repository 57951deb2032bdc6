#pragma once
#include <chrono>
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

enum class Saved {
  kDone,    // on disk (or nothing to write)
  kBusy,    // another running copy holds the folder's lock: nothing written
  kFailed,  // the store said why; the values stay in memory
};

// After a win of `levelp` with `score`: raises the record, or keeps a better
// score, in memory, then writes the progress (see writeprogress) without
// waiting for the lock.
Saved saveprogress(Globals& g, const std::string& dataDir);

// Writes the progress in memory into the file under the folder's lock,
// waiting up to `wait` for it: the higher of each value in memory and on
// disk, which memory takes too. A file that could not be read whole, or
// whose record is not a whole number of 0 or more, is kept aside before it
// is replaced; one that cannot be read at all is never replaced.
Saved writeprogress(Globals& g, const std::string& dataDir, std::chrono::milliseconds wait);

// A save that found the folder locked by another running copy of the game:
// the progress in memory is written once the lock is free. retry() never
// waits; finish(), when the game ends, waits up to `wait` and says on
// standard error when the win could still not be saved.
class PendingSave {
 public:
  void hold(const std::string& dataDir) {
    dataDir_ = dataDir;
    pending_ = true;
  }
  bool pending() const { return pending_; }
  void retry(Globals& g);
  void finish(Globals& g, std::chrono::milliseconds wait);

 private:
  bool pending_ = false;
  std::string dataDir_;
};
