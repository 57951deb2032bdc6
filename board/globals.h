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
  // Sets the entry to `score` when it has none or a lower one.
  void raise(int64_t level, int64_t score) {
    const auto [it, added] = entries_.try_emplace(level, score);
    if (!added && it->second < score) it->second = score;
  }
  void clear() { entries_.clear(); }
  const std::map<int64_t, int64_t>& entries() const { return entries_; }

 private:
  std::map<int64_t, int64_t> entries_;
};

// The shared game state: one record that lives as long as the game. Handlers
// hand work on to each other through these flags and counters; each field
// says what it means and who writes it. "Set-up" is the play screen's set-up,
// which clears the per-level fields on every entry and restart.
struct Globals {
  // --- Board and unit creation
  // The board, [row][column]: a kind 1-9, 0 empty, -1 / -2 the first /
  // second unit of a swap. Fill and refill write new kinds; units write
  // their own at landings, arrivals and releases; touches write the marks.
  int grid[7][7] = {};
  // The kind, row and column of the unit being made: the fill and the refill
  // set them just before creating it, and its creation reads them.
  int nameunit = 0, vline = 0, hline = 0;
  // The highest kind of the level's range: set by the fill, drawn up to by
  // the refill.
  int numberunit = 0;

  // --- Selection and swap
  // 1 while a first unit is chosen (first pick to its arrival or a release).
  int select = 0;
  // A request that every unit rewrite its kind into its cell and drop its
  // choice: set by a release, the removal end and a vanished first unit;
  // cleared by the units' selection reset.
  int newselect = 0;
  // The selection stage, 0 none, 1 first unit chosen, 2 both; also the slot
  // of unit_x .. unit_h_line that holds the unit last chosen. Touches set it;
  // arrivals, falls and releases clear it.
  int unit = 0;
  // Position and cell of the first (slot 1) and second (slot 2) unit, stored
  // by the picks; slot 0 is cleared by the set-up and never read.
  double unit_x[3] = {}, unit_y[3] = {};
  int unit_v_line[3] = {}, unit_h_line[3] = {};
  // 1 while a swap is in flight: from the second pick to the first unit's
  // arrival.
  int moveon = 0;
  // 1 from the swap's midpoint (the first unit arms the check) to swap end.
  int checkre = 0;
  // The swap's verdict: 1 go back (the default the controller restores at
  // swap end), 0 stand (written only by the swap check).
  int reon = 1;
  // 1 once the first / second unit has arrived; the controller clears both
  // at swap end.
  int p1 = 0, p2 = 0;
  // The second unit's kind, stored at the second pick for the swap check.
  int p2id = 0;
  // 1 while the board takes touches: set by the controller when nothing
  // moves; cleared at the removal end and during the first unit's swap leg.
  int playon = 0;

  // --- Falling, removal and refill
  // 1 while some unit is in a fall step: set in every fall frame, cleared by
  // a supported landing.
  int movestep = 0;
  // Marks not yet taken off by a destroyed unit; the removal cycle ends when
  // it is back at 0.
  int destroycount = 0;
  // 1 from a removal cycle's first mark to its end (the controller's removal
  // end).
  int destroyon = 0;
  // The points of the unit just destroyed, for the floating score it makes.
  int textup = 0;
  // The refill phase: 1 from the removal end until the refill has paid its
  // debt.
  int cre = 0;
  // The refill debt: units destroyed in this cycle and not yet replaced
  // (destruction adds one, each refill unit takes one off).
  int unitcre = 0;

  // --- Search pass and reshuffle
  // The search pass's number: the refill's end and the rebuild open a new
  // pass by adding one.
  int loopcheckmove = 0;
  // The move census: searches run in this pass (each search adds one).
  int unitcheckmove = 0;
  // Moves found in this pass (each search adds its hits).
  int countmove = 0;
  // 1 once the pass's census has stood complete for the census delay; the
  // units re-arm their search only while it is 0.
  int movecheckall = 0;
  // 1 from the stuck test to the rebuild: every unit vanishes for no points.
  int unitre = 0;
  // Units destroyed by the reshuffle; the rebuild starts at 49.
  int unitdesre = 0;

  // --- Level. Level numbers and scores are 64-bit, so no level number
  // overflows the target or the time bonus.
  // 1 while play runs on a complete board: set by the fill's last cell;
  // cleared at the controller's creation, the stuck test and a restart.
  int gamestart = 0;
  // Cell tiles made in this play screen (each tile adds one; odd ones above
  // level 40 take the second design); cleared by the set-up and on a result.
  int tile = 0;
  // The level being played: set by a level button, raised by a win.
  int64_t levelp = 0;
  // Seconds on the clock: set from the level's band when the controller is
  // made, lowered by its clock, zeroed by the time bonus.
  int64_t time = 0;
  // The level's winning score, set when a board fill ends (0 before).
  int64_t target = 0;
  // The level's score: destroyed units and the time bonus add to it; the
  // set-up clears it.
  int64_t score = 0;
  // The music track: the looped sound of the current screen (each screen's
  // set-up switches it; the overlay pauses and plays it).
  plat::SoundId sd_use = plat::kNoSound;

  // --- Screen flow
  // The overlay's requests, set by its buttons and carried out (and
  // cleared) by the overlay: resume or next level, back to the level
  // choice, the same level again.
  int play = 0, exits = 0, restart = 0;
  // 1 when the next overlay opens as a pause overlay: set by the pause
  // button, cleared by the overlay's play button and its exit to the levels.
  int puase = 0;
  // The level-select screen's page, 1 to 4: 1 on every entry, stepped by the
  // arrows.
  int next = 0;
  // The first star mark's offset from its page's base: 1 on every entry.
  int draw = 0;
  // The level of the last level button made: each page sets it to its base,
  // each button adds one and takes it as its level.
  int64_t chooselevel = 0;

  // --- Progress (the progress file's working copy)
  // The highest level won, 0 when none: read at start, raised by a win.
  int64_t level = 0;
  // The best winning score of each level won: read at start, raised by a win.
  ScoreTable keepscore;
  // The score file's value: read at start, never used.
  int64_t highscore = 0;

  // --- Advertising: the first network's banner and interstitial ad-unit
  // identifiers, set by its set-up from the build's settings.
  std::string BANNER_ID, BANNER_ID2;
};
