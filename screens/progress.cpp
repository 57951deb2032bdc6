#include "screens/progress.h"

#include <algorithm>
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

// A record the game itself could have written: absent, or whole and 0 or more.
bool recordAsWritten(const plat::IniStore& file) {
  const plat::Number n = file.number(kRecordSection, kRecordKey);
  return !file.has(kRecordSection, kRecordKey) || (n.kind == plat::Number::kWhole && n.value >= 0);
}

}  // namespace

void loadprogress(Globals& g, const std::string& dataDir) {
  {
    const plat::IniStore scores(inFolder(dataDir, kScoreFile));
    g.highscore = scores.number("0", "highscore").value;
  }
  const plat::IniStore progress(inFolder(dataDir, kProgressFile));
  g.level = std::max<int64_t>(0, progress.number(kRecordSection, kRecordKey).value);

  // Entries 1 to `level` are set from the file, 0 where it has no key. Only
  // entries and keys that exist are visited, whatever the record.
  std::vector<int64_t> stale;
  for (const auto& [n, s] : g.keepscore.entries())
    if (n >= 1 && n <= g.level && s != 0) stale.push_back(n);
  for (int64_t n : stale) g.keepscore.set(n, 0);
  for (const plat::IniText::Entry& e : progress.entries()) {
    int64_t n = 0;
    if (e.section != kScoreSection || !levelOfKey(e.key, &n) || n > g.level) continue;
    const plat::Number best = progress.number(kScoreSection, e.key);
    g.keepscore.set(n, best.kind == plat::Number::kWhole ? best.value : 0);
  }
}

void saveprogress(Globals& g, const std::string& dataDir) {
  plat::IniStore progress(inFolder(dataDir, kProgressFile));
  const bool recordSound = recordAsWritten(progress);
  if (!recordSound) progress.keepAside();
  const std::string key = std::to_string(g.levelp);
  if (g.level < g.levelp) {
    g.level = g.levelp;
    g.keepscore.set(g.levelp, g.score);
    progress.setNumber(kRecordSection, kRecordKey, g.levelp);
    progress.setNumber(kScoreSection, key, g.score);
  } else if (g.keepscore[g.levelp] < g.score) {
    progress.setNumber(kScoreSection, key, g.score);
    g.keepscore.set(g.levelp, g.score);
  }
  // The odd record is kept aside with the old file; the new one holds the
  // record the game plays with, so the next save finds nothing to keep.
  if (!recordSound && progress.dirty()) progress.setNumber(kRecordSection, kRecordKey, g.level);
  // A failed write is logged by the store; the game goes on with memory.
  (void)progress.commit();
}
