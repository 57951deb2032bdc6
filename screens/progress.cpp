#include "screens/progress.h"

#include <algorithm>
#include <cstdio>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/ini.h"

namespace {

constexpr char kProgressFile[] = "savegame.sav";
constexpr char kScoreFile[] = "scores.ini";
constexpr char kRecordSection[] = "0";
constexpr char kRecordKey[] = "level";
constexpr char kScoreSection[] = "Level";

std::string inFolder(const std::string& dataDir, const char* name) {
  return dataDir.empty() ? name : dataDir + "/" + name;
}

// The level a "Level" key names: the key must be the level's own decimal
// text ("7", not "07" or "+7"), 1 or more.
bool levelOfKey(std::string_view key, int64_t* level) {
  if (key.empty() || key[0] < '1' || key[0] > '9') return false;
  const auto r = std::from_chars(key.data(), key.data() + key.size(), *level);
  return r.ec == std::errc() && r.ptr == key.data() + key.size();
}

// The record as the game reads it: no number reads 0, one below 0 reads 0,
// a fraction its floor.
int64_t recordOf(const plat::IniFile& file) {
  return std::max<int64_t>(0, file.number(kRecordSection, kRecordKey).value);
}

// A record the game itself could have written: absent, or whole and 0 or more.
bool recordAsWritten(const plat::IniFile& file) {
  const plat::Number n = file.number(kRecordSection, kRecordKey);
  return !file.has(kRecordSection, kRecordKey) || (n.kind == plat::Number::kWhole && n.value >= 0);
}

// Calls fn(level, best) for each best score the file holds for levels 1 to
// `record`: a fraction reads its floor, a value that is no number 0. Only
// the keys present are visited, whatever the record.
template <class F>
void forEachBest(const plat::IniFile& file, int64_t record, F fn) {
  for (const plat::IniText::Entry& e : file.entries()) {
    int64_t n = 0;
    if (e.section != kScoreSection || !levelOfKey(e.key, &n) || n > record) continue;
    fn(n, plat::readNumber(e.value).value);
  }
}

}  // namespace

void loadprogress(Globals& g, const std::string& dataDir) {
  {
    const plat::IniFile scores(inFolder(dataDir, kScoreFile));
    g.highscore = scores.number("0", "highscore").value;
  }
  const plat::IniFile progress(inFolder(dataDir, kProgressFile));
  g.level = recordOf(progress);

  // Entries 1 to `level` are set from the file, 0 where it has no key.
  std::vector<int64_t> stale;
  for (const auto& [n, s] : g.keepscore.entries())
    if (n >= 1 && n <= g.level && s != 0) stale.push_back(n);
  for (int64_t n : stale) g.keepscore.set(n, 0);
  forEachBest(progress, g.level, [&](int64_t n, int64_t best) { g.keepscore.set(n, best); });
}

Saved saveprogress(Globals& g, const std::string& dataDir) {
  if (g.level < g.levelp) {
    g.level = g.levelp;
    g.keepscore.set(g.levelp, g.score);
  } else if (g.keepscore[g.levelp] < g.score) {
    g.keepscore.set(g.levelp, g.score);
  }
  return writeprogress(g, dataDir, std::chrono::milliseconds(0));
}

Saved writeprogress(Globals& g, const std::string& dataDir, std::chrono::milliseconds wait) {
  // Another running copy may have saved since this one loaded: the file is
  // read again under the folder's lock, and what is written is the higher of
  // each value in memory and on disk. Progress only ever rises, so the
  // higher is always right, and a file deleted or replaced meanwhile gets
  // back every best score this copy holds.
  plat::IniUpdate progress(inFolder(dataDir, kProgressFile), wait);
  if (progress.busy()) return Saved::kBusy;
  const bool recordSound = recordAsWritten(progress);
  if (!recordSound) progress.keepAside();
  const int64_t diskRecord = recordOf(progress);

  // The record first (a new file gets its sections in that order), then
  // every score of memory that the disk lacks or holds lower. A key above
  // the record on disk is not the disk's progress, so the value in memory is
  // written over it. Then memory takes the disk's higher ones.
  g.level = std::max(g.level, diskRecord);
  if (g.level > diskRecord || !progress.has(kRecordSection, kRecordKey))
    progress.setNumber(kRecordSection, kRecordKey, g.level);
  for (const auto& [n, m] : g.keepscore.entries()) {
    const std::string key = std::to_string(n);
    if (n <= diskRecord) {
      const auto disk = progress.value(kScoreSection, key);
      if (disk && m <= plat::readNumber(*disk).value) continue;
    }
    progress.setNumber(kScoreSection, key, m);
  }
  forEachBest(progress, diskRecord, [&](int64_t n, int64_t best) { g.keepscore.raise(n, best); });

  // The odd record is kept aside with the old file; the new one holds the
  // record the game plays with, so the next save finds nothing to keep.
  if (!recordSound && progress.dirty()) progress.setNumber(kRecordSection, kRecordKey, g.level);
  // A failed write is said by the store; the game goes on with memory.
  return progress.commit() ? Saved::kDone : Saved::kFailed;
}

void PendingSave::retry(Globals& g) {
  if (pending_ && writeprogress(g, dataDir_, std::chrono::milliseconds(0)) != Saved::kBusy) pending_ = false;
}

void PendingSave::finish(Globals& g, std::chrono::milliseconds wait) {
  if (!pending_) return;
  pending_ = false;
  if (writeprogress(g, dataDir_, wait) == Saved::kBusy)
    std::fprintf(stderr, "match3: %s: a win could not be saved: another copy of the game held the folder's lock too long\n",
                 inFolder(dataDir_, kProgressFile).c_str());
}
