// The progress and score files: what loadprogress reads, what saveprogress
// writes, and that no crash or damaged byte ever loses or lowers progress.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "screens/progress.h"
#include "tests/support.h"

using testing_support::iniBody;
using testing_support::TempDir;
using testing_support::asPlayer;
using testing_support::otherUser;
using namespace std::string_literals;

namespace {

using Best = std::map<int64_t, int64_t>;

// The part of the game's state that a progress file carries, held as one value so that a test
// compares the record and the scores in a single expectation. A best score of 0 is never in best,
// because nonZero leaves it out.
struct Progress {
  int64_t level;
  Best best;
  bool operator==(const Progress& o) const { return level == o.level && best == o.best; }
};

// Declared in the same namespace as Progress, so that GoogleTest finds it by argument-dependent
// lookup. A failed comparison then prints text such as "level 3, 1=100 2=200" instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Progress& p) {
  os << "level " << p.level << ",";
  for (const auto& [n, s] : p.best) os << " " << n << "=" << s;
  return os;
}

// Drops scores of 0, so a level stored with 0 and a level without a key compare equal. The case
// that writes 1=0 therefore expects an empty map of best scores.
Best nonZero(const ScoreTable& t) {
  Best b;
  for (const auto& [n, s] : t.entries())
    if (s != 0) b[n] = s;
  return b;
}

// Stands for a new start of the game: the Globals are fresh, so whatever they hold afterwards came
// from the files in dir. Tests call it after a save to see what the disk really has.
Globals loaded(const TempDir& dir) {
  Globals g;
  loadprogress(g, dir.path());
  return g;
}

Progress progressOf(const Globals& g) { return {g.level, nonZero(g.keepscore)}; }

// Stands for the end of a won level: saveprogress takes the win from levelp and score, so both are
// set first. The result of the save is dropped here; tests that need it call saveprogress
// directly.
void win(Globals& g, const TempDir& dir, int64_t level, int64_t score) {
  g.levelp = level;
  g.score = score;
  saveprogress(g, dir.path());
}


// Sorted, because a directory iterator gives names in no fixed order and the callers compare whole
// lists. Temporary files and files kept aside show up here too.
std::vector<std::string> filesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The text as the game writes it, with its last line end and the check
// line cut off, as a crash of the storage might leave it.
std::string oursCutShort(const std::string& body) {
  // Parsing and serializing once adds the check line, which the body passed in does not have.
  const std::string whole = plat::IniText::parse(body).serialize();
  // The text ends in a line end at size - 1. Searching back from size - 2 skips that one and finds
  // the line end before the check line, which is cut off as well. A body ending in "2=6" and a
  // line end thus comes back ending in "2=6".
  return whole.substr(0, whole.rfind('\n', whole.size() - 2));
}

// Record 79 with a best score on every level.
std::string upTo79() {
  std::string t = "[0]\nlevel=79\n[Level]\n";
  for (int n = 1; n <= 79; ++n) t += std::to_string(n) + "=" + std::to_string(1000 + n) + "\n";
  return t;
}

TEST(LoadProgress, ReadsTheRecordAndTheBestScoresUpToIt) {
  struct Case {
    const char* name;
    const char* savegame;  // nullptr: no such file
    int64_t level;
    Best best;
  };
  // The record decides which keys count: with record 3 the key 5 is ignored, and with a record
  // that is negative or no number the level is 0 and no key counts. Fractions are rounded down, so
  // 2.5 gives record 2 and 12.5 gives score 12. A key must be the level's plain decimal text: "01"
  // and "+2" are passed over, while the blanks around " 3 = 7" do no harm.
  const Case cases[] = {
      {"first run", nullptr, 0, {}},
      {"record 3, keys 1-3 and 5", "[0]\nlevel=3\n[Level]\n1=100\n2=200\n3=300\n5=500\n", 3,
       {{1, 100}, {2, 200}, {3, 300}}},
      {"a key missing under the record", "[0]\nlevel=3\n[Level]\n1=100\n3=300\n", 3, {{1, 100}, {3, 300}}},
      {"record not a number", "[0]\nlevel=many\n[Level]\n1=100\n", 0, {}},
      {"record below 0", "[0]\nlevel=-4\n[Level]\n1=100\n", 0, {}},
      {"record a fraction", "[0]\nlevel=2.5\n[Level]\n1=100\n2=200\n3=300\n", 2, {{1, 100}, {2, 200}}},
      {"record far above 80", "[0]\nlevel=2000000000\n[Level]\n1=5\n1999999999=7\n2000000001=9\n",
       2000000000, {{1, 5}, {1999999999, 7}}},
      {"the largest record", "[0]\nlevel=9223372036854775807\n[Level]\n9223372036854775807=1\n", INT64_MAX,
       {{INT64_MAX, 1}}},
      {"scores that are not whole", "[0]\nlevel=4\n[Level]\n1=abc\n2=12.5\n3=-4\n4=\n5=-0.5\n", 4,
       {{2, 12}, {3, -4}}},
      {"keys that are not a level's text", "[0]\nlevel=9\n[Level]\n01=5\n+2=6\n 3 = 7\n-4=8\nx=9\n", 9,
       {{3, 7}}},
      {"a key twice: the first is read", "[0]\nlevel=2\n[Level]\n1=100\n2=5\n1=900\n", 2, {{1, 100}, {2, 5}}},
      {"other sections", "[level]\n1=5\n[0]\nlevel=2\n[Levels]\n2=6\n[x]\nlevel=9\n", 2, {}},
      {"every key 1 to 81", nullptr, 81, {}},  // filled below
  };
  for (const Case& c : cases) {
    TempDir dir;
    Progress want{c.level, c.best};
    if (c.savegame) {
      dir.write("savegame.sav", c.savegame);
    } else if (c.level == 81) {
      // Two rows have no text. The first run has level 0 and leaves the folder empty; the row with
      // level 81 gets its text here, and its expected scores below.
      std::string t = "[0]\nlevel=81\n[Level]\n";
      for (int n = 1; n <= 81; ++n) t += std::to_string(n) + "=" + std::to_string(n * 10) + "\n";
      dir.write("savegame.sav", t);
      // No score is 0, so nonZero drops none of the 81.
      for (int n = 1; n <= 81; ++n) want.best[n] = n * 10;
    }
    // Taken before loading, so the comparison at the end of the loop shows any file that loading
    // created or removed.
    const std::vector<std::string> before = filesIn(dir);
    const Globals g = loaded(dir);
    EXPECT_EQ(progressOf(g), want) << c.name;
    // The row with a record of 2000000000 is why this matters: a table filled for each level up to
    // the record would be huge, so entries may come only from keys in the file.
    EXPECT_LE(g.keepscore.entries().size(), 81u) << c.name << ": only the levels with a key";
    EXPECT_EQ(g.highscore, 0) << c.name;
    EXPECT_EQ(filesIn(dir), before) << c.name << ": loading writes nothing";
  }
}

// Files written by hand, by another tool or by an older build: what the
// game reads of each, and whether the next save keeps the file aside.
TEST(LoadProgress, AFileByHandReadsAsItStands) {
  struct Case {
    const char* name;
    std::string savegame;
    Progress progress;
    bool keptAside;
  };
  // A missing last line end, CRLF and a score with a fraction do not count as damage. A line that
  // is no ini text, a byte that is not UTF-8 and a record with a fraction do. Rounding is
  // downwards and not towards 0, so a score of -0.5 is read as -1.
  const Case cases[] = {
      {"no line end after the last key", "[0]\nlevel=12\n[Level]\n1=2000", {12, {{1, 2000}}}, false},
      {"the same with CRLF", "[0]\r\nlevel=12\r\n[Level]\r\n1=2000", {12, {{1, 2000}}}, false},
      {"CRLF, every line ended", "[0]\r\nlevel=2\r\n[Level]\r\n1=5\r\n2=6\r\n", {2, {{1, 5}, {2, 6}}}, false},
      {"a line that is not ini text", "[0]\nhello\nlevel=3\n[Level]\n1=5\nhello\n3=7\n", {3, {{1, 5}, {3, 7}}},
       true},
      {"a comment in Latin-1", "; sauvegard\xe9\n[0]\nlevel=2\n[Level]\n1=5\n2=6\n", {2, {{1, 5}, {2, 6}}}, true},
      {"a best score with a fraction", "[0]\nlevel=2\n[Level]\n1=2500.5\n2=-0.5\n", {2, {{1, 2500}, {2, -1}}},
       false},
      {"a record with a fraction", "[0]\nlevel=2.9\n[Level]\n1=5\n2=6\n3=7\n", {2, {{1, 5}, {2, 6}}}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("savegame.sav", c.savegame);
    Globals g = loaded(dir);
    EXPECT_EQ(progressOf(g), c.progress) << c.name;
    // A first win beyond the record always writes.
    const int64_t next = g.level + 1;
    win(g, dir, next, 100);
    Progress after = c.progress;
    // The save must add the win and lose nothing that was read. Record 12 with 1=2000 gives next =
    // 13, so the file must then hold level 13, 1=2000 and 13=100.
    after.level = next;
    after.best[next] = 100;
    EXPECT_EQ(progressOf(loaded(dir)), after) << c.name;
    EXPECT_EQ(std::filesystem::exists(dir.file("savegame.sav.bad")), c.keptAside) << c.name;
    if (c.keptAside) {
      // Compared byte for byte, so the copy has to hold the player's original text and not a
      // parsed and rewritten form of it.
      EXPECT_EQ(dir.read("savegame.sav.bad"), c.savegame) << c.name;
    }
  }
}

// The progress file is the same in each row, so a difference in the progress could only come from
// scores.ini. A score file that is missing or has no usable number gives a high score of 0.
TEST(LoadProgress, TheScoreFileIsReadAndChangesNothingElse) {
  struct Case {
    const char* scores;
    int64_t highscore;
  };
  const Case cases[] = {{nullptr, 0},         {"[0]\nhighscore=500\n", 500}, {"[0]\nhighscore=1.5\n", 1},
                        {"[0]\nhighscore=x\n", 0}, {"[0]\nlevel=80\n", 0},       {"\xEF\xBB\xBF\0\xff", 0}};
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("savegame.sav", "[0]\nlevel=2\n[Level]\n1=10\n2=20\n");
    if (c.scores) dir.write("scores.ini", c.scores);
    const Globals g = loaded(dir);
    EXPECT_EQ(g.highscore, c.highscore) << (c.scores ? c.scores : "none");
    // The parentheses around Progress are needed: the preprocessor does not treat braces as
    // grouping, so the commas inside would split the macro's arguments.
    EXPECT_EQ(progressOf(g), (Progress{2, {{1, 10}, {2, 20}}}));
  }
}

TEST(SaveProgress, WritesTheRecordOnAFirstWinAndABestScoreOnlyWhenItIsBetter) {
  struct Win {
    int64_t level, score;
  };
  struct Case {
    const char* name;
    // The text of savegame.sav before loading; nullopt means that there is no such file.
    std::optional<std::string> before;
    std::vector<Win> wins;
    std::optional<std::string> after;  // the written lines; nullopt: the file untouched
    // Checked twice: in memory after the wins, and again from a fresh load of the file.
    Progress progress;
    bool keptAside = false;
  };
  const std::string one = "[0]\nlevel=1\n[Level]\n1=1800\n";
  // Ends at "2=6" with no line end. The cases expect key 2 to be dropped, since a number at a cut
  // may have lost digits, while the same ending in a file written by hand is read.
  const std::string cut = oursCutShort("[0]\nlevel=2\n[Level]\n1=5\n2=6\n");
  // A save that has nothing better writes nothing, and then a damaged file is not kept aside
  // either: that happens only together with a write. In the row with other sections, the changed
  // line "1 = 5" becomes "1=6", the new key 3 goes to the end of its own section, and lines the
  // save does not change keep their blanks and comments.
  const Case cases[] = {
      {"first win after a fresh start", std::nullopt, {{1, 1800}}, one, {1, {{1, 1800}}}},
      {"a score of 0 is written with the record", std::nullopt, {{1, 0}}, "[0]\nlevel=1\n[Level]\n1=0\n", {1, {}}},
      {"replay with the same score", one, {{1, 1800}}, std::nullopt, {1, {{1, 1800}}}},
      {"replay with a lower score", one, {{1, 1799}}, std::nullopt, {1, {{1, 1800}}}},
      {"replay one point higher", one, {{1, 1801}}, "[0]\nlevel=1\n[Level]\n1=1801\n", {1, {{1, 1801}}}},
      {"a level under the record without a key", "[0]\nlevel=2\n", {{1, 7}}, "[0]\nlevel=2\n[Level]\n1=7\n",
       {2, {{1, 7}}}},
      {"the 64-bit record and score",
       "[0]\nlevel=9223372036854775806\n",
       {{INT64_MAX, INT64_MAX}},
       "[0]\nlevel=9223372036854775807\n[Level]\n9223372036854775807=9223372036854775807\n",
       {INT64_MAX, {{INT64_MAX, INT64_MAX}}}},
      {"other sections and keys keep their order and text",
       "; by hand\n[other]\nname = x y\n[0]\nlevel=2\n\n; scores\n[Level]\n1 = 5\n2=6\n[tail]\nz=1\n",
       {{3, 700}, {1, 6}},
       "; by hand\n[other]\nname = x y\n[0]\nlevel=3\n\n; scores\n[Level]\n1=6\n2=6\n3=700\n[tail]\nz=1\n",
       {3, {{1, 6}, {2, 6}, {3, 700}}}},
      {"a file cut short is kept aside", cut, {{3, 7}}, "[0]\nlevel=3\n[Level]\n1=5\n3=7\n",
       {3, {{1, 5}, {3, 7}}}, true},
      {"a file cut short, no better score: nothing written", cut, {{1, 5}}, std::nullopt, {2, {{1, 5}}}},
      {"a fractional record is kept aside and written whole", "[0]\nlevel=2.5\n[Level]\n1=5\n2=6\n",
       {{1, 9}}, "[0]\nlevel=2\n[Level]\n1=9\n2=6\n", {2, {{1, 9}, {2, 6}}}, true},
      {"a record that is no number is kept aside", "[0]\nlevel=lots\n[Level]\n1=5\n", {{1, 3}},
       "[0]\nlevel=1\n[Level]\n1=3\n", {1, {{1, 3}}}, true},
      {"a record below 0 is kept aside", "[0]\nlevel=-3\n", {{1, 3}}, "[0]\nlevel=1\n[Level]\n1=3\n",
       {1, {{1, 3}}}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.before) dir.write("savegame.sav", *c.before);
    Globals g = loaded(dir);
    // The wins run on the same Globals one after another, so a later save builds on the memory and
    // the file that the earlier one left.
    for (const Win& w : c.wins) win(g, dir, w.level, w.score);
    const std::string text = dir.read("savegame.sav");
    if (c.after) {
      EXPECT_EQ(iniBody(text), *c.after) << c.name;
    } else {
      // No iniBody here: a file that should be untouched must match in every byte.
      EXPECT_EQ(text, c.before.value_or("")) << c.name;
    }
    EXPECT_EQ(progressOf(g), c.progress) << c.name;
    EXPECT_EQ(progressOf(loaded(dir)), c.progress) << c.name << ": the next start";
    EXPECT_EQ(std::filesystem::exists(dir.file("savegame.sav.bad")), c.keptAside) << c.name;
    if (c.keptAside) {
      EXPECT_EQ(dir.read("savegame.sav.bad"), *c.before) << c.name;
    }
    // One save keeps at most one copy aside, so a second name must not appear.
    EXPECT_FALSE(std::filesystem::exists(dir.file("savegame.sav.bad2"))) << c.name;
  }
}

// A save reads the file again and writes the higher of each value in memory
// and on disk: another copy's wins stay, and a file deleted or replaced
// while the game ran gets back every best score the game holds.
TEST(SaveProgress, WritesTheHigherOfEachValueInMemoryAndOnDisk) {
  struct Case {
    const char* name;
    std::optional<std::string> meanwhile;  // the file when the win comes; nullopt: deleted
    int64_t level, score;                  // the win
    std::string after;  // the written lines; empty: the file untouched
    Progress progress;  // in memory and in the file
  };
  // What the running game holds in memory. Each row then changes the file behind its back before
  // the win is saved.
  const std::string loadedText = "[0]\nlevel=3\n[Level]\n1=100\n2=200\n3=300\n";
  // In the row where another copy won more, memory has 1=100, 2=200, 3=300, the file has 150, 200,
  // 250, 400, 500, and the win is 280 on level 3. The 280 loses to the 300 in memory, and the
  // higher of each pair gives 150, 200, 300, 400, 500 with record 5. In the last row the file's
  // 4=900 lies above its record 3, so it does not count and the win of 400 replaces it.
  const Case cases[] = {
      {"the file deleted", std::nullopt, 2, 150, "[0]\nlevel=3\n[Level]\n1=100\n2=200\n3=300\n",
       {3, {{1, 100}, {2, 200}, {3, 300}}}},
      {"replaced by an older one", "[0]\nlevel=1\n[Level]\n1=50\n", 4, 400,
       "[0]\nlevel=4\n[Level]\n1=100\n2=200\n3=300\n4=400\n", {4, {{1, 100}, {2, 200}, {3, 300}, {4, 400}}}},
      {"another copy won more", "[0]\nlevel=5\n[Level]\n1=150\n2=200\n3=250\n4=400\n5=500\n", 3, 280,
       "[0]\nlevel=5\n[Level]\n1=150\n2=200\n3=300\n4=400\n5=500\n",
       {5, {{1, 150}, {2, 200}, {3, 300}, {4, 400}, {5, 500}}}},
      {"another copy won the same level higher: nothing to write",
       "[0]\nlevel=4\n[Level]\n1=100\n2=200\n3=300\n4=900\n", 4, 400, "",
       {4, {{1, 100}, {2, 200}, {3, 300}, {4, 900}}}},
      {"a key above the record is not progress", "[0]\nlevel=3\n[Level]\n1=100\n2=200\n3=300\n4=900\n", 4, 400,
       "[0]\nlevel=4\n[Level]\n1=100\n2=200\n3=300\n4=400\n", {4, {{1, 100}, {2, 200}, {3, 300}, {4, 400}}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("savegame.sav", loadedText);
    Globals g = loaded(dir);
    if (c.meanwhile) {
      dir.write("savegame.sav", *c.meanwhile);
    } else {
      std::filesystem::remove(dir.file("savegame.sav"));
    }
    win(g, dir, c.level, c.score);
    if (c.after.empty()) {
      // A row with an empty after must have a meanwhile text, because it is dereferenced here.
      EXPECT_EQ(dir.read("savegame.sav"), *c.meanwhile) << c.name;
    } else {
      EXPECT_EQ(iniBody(dir.read("savegame.sav")), c.after) << c.name;
    }
    EXPECT_EQ(progressOf(g), c.progress) << c.name;
    EXPECT_EQ(progressOf(loaded(dir)), c.progress) << c.name;
  }
}

// Copies of the game on one data folder, each loading once and then
// winning levels of its own as fast as it can: every win is in the file.
TEST(SaveProgress, TwoRunningCopiesLoseNoWin) {
  constexpr int kRounds = 40;
  TempDir dir;
  // Used as a starting gate. A read returns 0 only when every write end is closed, so each child
  // closes its own copy of go[1] and the parent closes the last one after both forks. A write end
  // left open in a child would keep both waiting.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> copies;
  for (int copy = 0; copy < 2; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which runs neither destructors nor exit handlers, so the
    // test program's own cleanup stays with the parent.
    if (pid == 0) {
      ::close(go[1]);
      // Loaded before the gate opens, so both start with no progress in memory and can learn of
      // the other's wins only through the file.
      Globals g = loaded(dir);
      char c;
      if (::read(go[0], &c, 1) != 0) ::_exit(3);  // both start when the pipe closes
      // A save that finds the other copy's lock waits for it, as the game
      // does over the frames that follow.
      for (int r = 1; r <= kRounds; ++r) {
        // Copy 0 wins the odd levels 1, 3, ... 79 and copy 1 the even levels 2, 4, ... 80. No
        // level is shared, so a lost win cannot be hidden by the other copy's score.
        g.levelp = 2 * r - 1 + copy;
        g.score = 1000 * r + copy;
        PendingSave pending;
        if (saveprogress(g, dir.path()) == Saved::kBusy) pending.hold(dir.path());
        pending.finish(g, std::chrono::seconds(10));
      }
      ::_exit(0);
    }
    copies.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t pid : copies) {
    int status = 0;
    // Status 0 is reached only after all rounds; 3 would mean that the read at the gate did not
    // end with a closed pipe.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Progress want{2 * kRounds, {}};
  for (int r = 1; r <= kRounds; ++r)
    for (int copy = 0; copy < 2; ++copy) want.best[2 * r - 1 + copy] = 1000 * r + copy;
  EXPECT_EQ(progressOf(loaded(dir)), want);
  // Neither the lock nor the temporary files may leave anything in the folder.
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"savegame.sav"});
}

// A save kept in a synced folder through a link: read and saved through it.
TEST(SaveProgress, ASaveThatIsALinkIsReadAndSavedThroughIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("data"));
  std::filesystem::create_directory(dir.file("sync"));
  dir.write("sync/progress.ini", "[0]\nlevel=2\n[Level]\n1=100\n2=200\n");
  // A relative target is resolved from the folder that holds the link, here data, and not from the
  // working directory.
  std::filesystem::create_symlink("../sync/progress.ini", dir.file("data/savegame.sav"));
  Globals g;
  loadprogress(g, dir.file("data"));
  EXPECT_EQ(progressOf(g), (Progress{2, {{1, 100}, {2, 200}}}));
  testing::internal::CaptureStderr();
  g.levelp = 3;
  g.score = 300;
  saveprogress(g, dir.file("data"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Renaming a new file onto the link's own name would replace the link with a plain file, and the
  // file in sync would stop receiving saves. The new text has to go to the target instead.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("data/savegame.sav")));
  EXPECT_EQ(iniBody(dir.read("sync/progress.ini")), "[0]\nlevel=3\n[Level]\n1=100\n2=200\n3=300\n");
  Globals next;
  loadprogress(next, dir.file("data"));
  EXPECT_EQ(progressOf(next), progressOf(g));
}

TEST(SaveProgress, WinsOn80And81AndTheNextStartReadsEveryLevel) {
  TempDir dir;
  dir.write("savegame.sav", upTo79());
  Globals g = loaded(dir);
  win(g, dir, 80, 5000);
  // Read between the two wins, to show that the record of 80 reached the disk by its own save and
  // not along with 81.
  EXPECT_EQ(plat::IniFile(dir.file("savegame.sav")).number("0", "level").value, 80);
  win(g, dir, 81, 6000);
  const Globals next = loaded(dir);
  EXPECT_EQ(next.level, 81);
  // 79 levels from the old file and the two new wins.
  EXPECT_EQ(next.keepscore.entries().size(), 81u);
  EXPECT_EQ(next.keepscore[80], 5000);
  EXPECT_EQ(next.keepscore[81], 6000);
  EXPECT_EQ(progressOf(next), progressOf(g));
}

// A progress file before a save.
struct OldFile {
  const char* name;
  std::string text;
  // Whether a save has to keep the old text aside first, which adds calls to it.
  bool damaged;
};

const std::string kSoundOld = "[0]\nlevel=2\n[Level]\n1=100\n2=200\n";
// The s suffix gives a std::string with its full length. A plain literal would end at the NUL
// byte, and the damage would be lost. Key 3 lies above the record 2, so the progress read is the
// same as from the sound file.
const std::string kDamagedOld = "[0]\nlevel=2\n[Level]\n1=100\n2=200\n3=30\0\n"s;
const OldFile kOldFiles[] = {
    {"sound", kSoundOld, false},
    {"damaged", kDamagedOld, true},
};

void setHook(const OldFile&, std::function<int(const char*)> hook) { plat::setIoHook(std::move(hook)); }

// The calls one save makes, by name, in order.
std::vector<std::string> callsOfASave(const OldFile& old) {
  TempDir dir;
  dir.write("savegame.sav", old.text);
  Globals g = loaded(dir);
  std::vector<std::string> calls;
  setHook(old, [&](const char* call) {
    calls.push_back(call);
    return 0;
  });
  win(g, dir, 3, 777);
  // The hook refers to the local list, so it has to be removed before this function returns.
  plat::setIoHook(nullptr);
  return calls;
}

TEST(SaveProgressFaults, AFailingCallAtAnyPointLeavesTheOldFileAndTheGameGoesOn) {
  for (const OldFile& before : kOldFiles) {
    const std::vector<std::string> calls = callsOfASave(before);
    // The rename of the new file: a copy kept aside is renamed into place first.
    const size_t rename = calls.rend() - 1 - std::find(calls.rbegin(), calls.rend(), "rename");
    ASSERT_LT(rename, calls.size());
    for (size_t k = 0; k < calls.size(); ++k) {
      TempDir dir;
      dir.write("savegame.sav", before.text);
      // Loaded before the hook is set, so that call 0 is the first call of the save, as in
      // callsOfASave.
      Globals g = loaded(dir);
      const Progress old = progressOf(g);
      size_t n = 0;
      // Just call k fails. The calls after it work again, so the save can still clean up after
      // itself.
      setHook(before, [&](const char*) { return n++ == k ? EIO : 0; });
      testing::internal::CaptureStderr();
      win(g, dir, 3, 777);
      const std::string log = testing::internal::GetCapturedStderr();
      // Removed before the checks, which read and load files themselves.
      plat::setIoHook(nullptr);
      const std::string at =
          std::string(before.name) + ": failing " + calls[k] + " (call " + std::to_string(k) + ")";
      // One line for each failure, also when the failing call comes after the new file is in
      // place.
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << at << log;
      // The win stays in memory although the save failed, so a later save can still write it.
      EXPECT_EQ(g.level, 3) << at;
      EXPECT_EQ(g.keepscore[3], 777) << at;
      for (const std::string& name : filesIn(dir)) {
        EXPECT_TRUE(name == "savegame.sav" || name == "savegame.sav.bad") << at << ": " << name;
        if (name == "savegame.sav.bad") {
          EXPECT_EQ(dir.read(name), before.text) << at;
        }
      }
      // Up to and including the failing rename the old file is still under its name, even when it
      // was damaged: it is copied aside and not moved. After that rename the new file is in place,
      // and a later failure does not take it back.
      if (k < rename + 1) {
        EXPECT_EQ(dir.read("savegame.sav"), before.text) << at;
        EXPECT_EQ(progressOf(loaded(dir)), old) << at;
      } else {
        EXPECT_EQ(progressOf(loaded(dir)), progressOf(g)) << at;
      }
    }
  }
}

TEST(SaveProgressFaults, AProcessKilledAtAnyPointLeavesTheOldProgressOrTheNewWhole) {
  for (const OldFile& before : kOldFiles) {
    const size_t calls = callsOfASave(before).size();
    // With k equal to the number of calls no kill happens, so the completed save is tested too.
    for (size_t k = 0; k <= calls; ++k) {
      TempDir dir;
      dir.write("savegame.sav", before.text);
      Globals g = loaded(dir);
      const Progress old = progressOf(g);
      Progress won = old;
      won.level = 3;
      won.best[3] = 777;
      // The save runs in a child, so that ending the process in the middle of it does not end the
      // test.
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        size_t n = 0;
        setHook(before, [&](const char*) {
          // Ends the process before call k is made. No cleanup code runs, so whatever the save had
          // created by then stays in the folder.
          if (n++ == k) ::_exit(0);
          return 0;
        });
        win(g, dir, 3, 777);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // Both the kill in the hook and a finished save exit with 0; another status or a signal
      // means that the save itself crashed.
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      const std::string at = std::string(before.name) + ": killed before call " + std::to_string(k);
      const Progress now = progressOf(loaded(dir));
      EXPECT_TRUE(now == old || now == won) << at << ": " << now;
      // The copy aside can exist together with the old progress, because it is made before the new
      // file is renamed into place.
      const bool aside = std::filesystem::exists(dir.file("savegame.sav.bad"));
      if (aside) {
        EXPECT_EQ(dir.read("savegame.sav.bad"), before.text) << at;
      }
      if (now == old) {
        EXPECT_EQ(dir.read("savegame.sav"), before.text) << at;
      } else {
        EXPECT_EQ(plat::IniFile(dir.file("savegame.sav")).state(), plat::IniFile::State::kSound) << at;
        // Once the new file is in place, the old text must already be aside if it was damaged;
        // otherwise the replacement would have destroyed the only copy.
        EXPECT_EQ(aside, before.damaged) << at;
      }

      // The next save clears what the killed one left, and keeps nothing
      // aside twice.
      Globals next = loaded(dir);
      setHook(before, [](const char*) { return 0; });
      win(next, dir, 4, 888);
      plat::setIoHook(nullptr);
      // In the same sorted order as filesIn gives, because the lists are compared as a whole.
      std::vector<std::string> expected = {"savegame.sav"};
      if (before.damaged) expected.push_back("savegame.sav.bad");
      EXPECT_EQ(filesIn(dir), expected) << at;
      Progress after = now;
      // Built on whichever progress survived: from the old one the record goes from 2 to 4 with no
      // score for level 3, from the new one 3=777 stays.
      after.level = 4;
      after.best[4] = 888;
      EXPECT_EQ(progressOf(loaded(dir)), after) << at;
    }
  }
}

TEST(SaveProgressDamage, EveryCutAndEveryChangedByteIsSeenAsDamage) {
  TempDir made;
  // Starts with a section that is not the game's, so the cuts and changes below also hit text that
  // the game only carries along.
  made.write("savegame.sav", "[other]\nname=x\n");
  Globals g = loaded(made);
  win(g, made, 1, 1500);
  // The scores differ in length, so a cut inside a number could pass for a real score: 123456 cut
  // after four digits would read as 1234.
  win(g, made, 2, 123456);
  win(g, made, 3, 98765);
  const std::string whole = made.read("savegame.sav");
  const Progress full = progressOf(g);
  ASSERT_EQ(plat::IniFile(made.file("savegame.sav")).state(), plat::IniFile::State::kSound);

  TempDir dir;
  const std::string path = dir.file("savegame.sav");
  // Covers each shorter beginning of the file, from the empty one at cut 0 to the one that lacks
  // only the last byte.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string part = whole.substr(0, cut);
    dir.write("savegame.sav", part);
    EXPECT_TRUE(plat::IniFile(path).damaged()) << "cut at " << cut;
    Globals h = loaded(dir);
    // Whatever is read is what was written: no number from a line cut short.
    EXPECT_TRUE(h.level == 0 || h.level == full.level) << "cut at " << cut;
    // The at call throws for a level that was never written, so an invented key fails the test as
    // well as a wrong score.
    for (const auto& [n, s] : nonZero(h.keepscore)) EXPECT_EQ(s, full.best.at(n)) << "cut at " << cut;
    // The next save keeps the cut file aside before it writes.
    win(h, dir, 1, 1501);
    // The win of 1501 is one above the stored 1500, so the save has something to write at each
    // cut. Without that it could leave the file where it is and keep nothing aside.
    EXPECT_EQ(dir.read("savegame.sav.bad"), part) << "cut at " << cut;
    // Cleared so that the next cut is kept aside under the same name and cannot be mistaken for
    // this one.
    std::filesystem::remove(dir.file("savegame.sav.bad"));
  }
  for (size_t i = 0; i < whole.size(); ++i) {
    std::vector<char> bytes = {'\0', '\n', '['};
    // Flipping one bit often leaves a valid file: '1' with its lowest bit flipped is '0', so 1500
    // becomes 0500. The syntax shows nothing there, and only the check line can reveal it.
    for (int bit = 0; bit < 8; ++bit) bytes.push_back(static_cast<char>(whole[i] ^ (1 << bit)));
    for (char b : bytes) {
      // The replacement can equal the byte already there, for example a line end on a line end,
      // and such a file is not damaged.
      if (b == whole[i]) continue;
      std::string changed = whole;
      changed[i] = b;
      dir.write("savegame.sav", changed);
      EXPECT_TRUE(plat::IniFile(path).damaged()) << "byte " << i << " set to " << int(b);
      // The file may read as almost anything, but loading must return, and the record must not be
      // negative.
      EXPECT_GE(loaded(dir).level, 0);
    }
  }
}

// Every failed save says so on its own line, and its caller hears of it.
TEST(SaveProgressFaults, EveryFailedSaveSaysSoAndReturnsItsFailure) {
  TempDir dir;
  dir.write("savegame.sav", kSoundOld);
  Globals g = loaded(dir);
  // strcmp gives 0 only for the same name, so fsync fails with EIO and the other calls go ahead.
  plat::setIoHook([](const char* call) { return std::strcmp(call, "fsync") ? 0 : EIO; });
  testing::internal::CaptureStderr();
  std::vector<Saved> results;
  // Each level is a new record, so none of the three saves can be skipped for having nothing to
  // write.
  for (int level = 3; level <= 5; ++level) {
    g.levelp = level;
    g.score = 100 * level;
    results.push_back(saveprogress(g, dir.path()));
  }
  const std::string log = testing::internal::GetCapturedStderr();
  plat::setIoHook(nullptr);
  EXPECT_EQ(results, std::vector<Saved>(3, Saved::kFailed));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  // The line must name the file and the call that failed, so both are part of the text searched
  // for.
  EXPECT_NE(log.find(dir.file("savegame.sav") + ": not saved: cannot write the new file (fsync: "), std::string::npos)
      << log;
  EXPECT_EQ(dir.read("savegame.sav"), kSoundOld);
  // All three wins are still in memory, although none reached the file.
  EXPECT_EQ(g.level, 5);
}

// What loading and saving do with each state of the progress file: a file
// the game cannot read, one too large, links of each kind, folders of each
// mode. A file left alone is said at start and at every save skipped for
// it, and its bytes never change.
struct FileState {
  const char* name;
  // Makes data/ (with savegame.sav) and whatever it leads to; returns the
  // file whose bytes a save must leave alone, or replace when it saves.
  std::function<std::string(const TempDir&)> make;
  int64_t level;         // what loading reads
  const char* atStart;   // said when loading, or nullptr for nothing
  const char* atSave;    // said by each save, or nullptr when the win is saved
  std::function<int(const char*)> hook = nullptr;  // the storage's answers
};

// The record is 5 and checkFileState wins levels 6 and 7, so both of its saves have something new
// to write.
const std::string kPlayerFile = "[0]\nlevel=5\n[Level]\n5=500\n";

// The target is stored as given and need not exist yet, so rows can make the link before the file.
// A relative one counts from the link's own folder.
void link(const TempDir& d, const char* from, const std::string& to) {
  std::filesystem::create_symlink(to, d.file(from));
}
std::string own(const TempDir& d, const char* name) {
  d.write(name, kPlayerFile);
  return d.file(name);
}

// Runs one row; "" when it did all it should.
std::string checkFileState(const FileState& c, const TempDir& d) {
  namespace fs = std::filesystem;
  const std::string data = d.file("data"), save = d.file("data/savegame.sav");
  // The file at the end of any links, which is not always savegame.sav itself.
  const std::string guarded = c.make(d);
  std::error_code ec;
  const bool wasLink = fs::is_symlink(save, ec);
  const std::string linkText = wasLink ? fs::read_symlink(save, ec).string() : "";
  std::string before;
  // Other kinds are not read here: opening a FIFO would wait for a writer, and a file of mode 000
  // would be refused.
  const bool readable = fs::is_regular_file(guarded, ec) && ::access(guarded.c_str(), R_OK) == 0;
  // read takes a name relative to the folder, so its path and the slash are cut off: with a folder
  // "T", "T/data/savegame.sav" becomes "data/savegame.sav".
  if (readable) before = d.read(guarded.substr(d.path().size() + 1));
  // Problems are collected as text and not reported through EXPECT, because runFileStates may run
  // this function through asPlayer and takes back only the string.
  std::string problems;
  const auto want = [&](bool ok, const std::string& what) {
    if (!ok) problems += what + "\n";
  };
  // With no text expected the log must be empty. Otherwise it must be one line with the expected
  // words and the path of savegame.sav, even when the trouble lies at the far end of a link.
  const auto saidOnce = [&](const std::string& log, const char* what, const char* when) {
    if (!what) return want(log.empty(), std::string(when) + " said " + log);
    want(std::count(log.begin(), log.end(), '\n') == 1 && log.find(save) != std::string::npos &&
             log.find(what) != std::string::npos,
         std::string(when) + " should say once \"" + what + "\", said: " + log);
  };

  // Set after the row has made its files, so the simulated failures hit only the game's loading
  // and saving.
  if (c.hook) plat::setIoHook(c.hook);
  testing::internal::CaptureStderr();
  Globals g;
  loadprogress(g, data);
  saidOnce(testing::internal::GetCapturedStderr(), c.atStart, "loading");
  want(g.level == c.level, "loaded level " + std::to_string(g.level));
  // Two saves, because a refusal has to be said again at the second one, and a save that works
  // must also work on the file that the first one wrote.
  for (int round = 0; round < 2; ++round) {
    testing::internal::CaptureStderr();
    g.levelp = 6 + round;
    g.score = 600 + round;
    const Saved r = saveprogress(g, data);
    saidOnce(testing::internal::GetCapturedStderr(), c.atSave, "a save");
    // The result must be kDone exactly when no refusal is expected: the two sides are equal for a
    // null atSave with kDone, and for a message with another result.
    want((r == Saved::kDone) == !c.atSave, "the save's result");
  }
  plat::setIoHook(nullptr);

  want(fs::is_symlink(save, ec) == wasLink, "the link is gone");
  if (wasLink) want(fs::read_symlink(save, ec).string() == linkText, "the link was changed");
  if (c.atSave) {
    if (readable) want(d.read(guarded.substr(d.path().size() + 1)) == before, "the file left alone was changed");
  } else {
    Globals next;
    loadprogress(next, data);
    // Level 6 comes from the first round and the record 7 from the second, so this shows that the
    // second save kept the first one's win.
    want(next.level == 7 && next.keepscore[6] == 600, "the wins did not reach the file");
    // symlink_status does not follow links, so a link put in place of the target would be noticed.
    want(fs::is_regular_file(fs::symlink_status(guarded, ec)), "the saved file is not a regular file");
  }
  // Nothing kept aside, and no temporary file left, on either side of a link.
  for (const std::string& folder : {data, d.file("sync")})
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string n = it->path().filename();
      // A folder that cannot be listed sets ec and ends its loop without a complaint, so the rows
      // that take permissions away do not fail here.
      want(n.find(".tmp") == std::string::npos && n.find(".bad") == std::string::npos, "left behind: " + n);
    }
  return problems;
}

void runFileStates(const std::vector<FileState>& cases, bool asPlayerOnly) {
  for (const FileState& c : cases) {
    TempDir d;
    std::filesystem::create_directory(d.file("data"));
    std::filesystem::create_directory(d.file("sync"));
    const std::string problems =
        asPlayerOnly ? asPlayer(d.path(), [&] { return checkFileState(c, d); }) : checkFileState(c, d);
    EXPECT_EQ(problems, "") << c.name;
    // Some rows take away the right to write or list. It is given back whatever the result, so
    // that the folders can be removed afterwards.
    std::filesystem::permissions(d.file("data"), std::filesystem::perms::owner_all);
    std::filesystem::permissions(d.file("sync"), std::filesystem::perms::owner_all);
  }
}

TEST(ProgressFiles, WhatLoadingAndSavingDoWithEachStateOfTheFile) {
  namespace fs = std::filesystem;
  // Makes a hook that answers err to the call of that name and lets the others through. It keeps
  // only the pointer, which is enough for the string literals passed below.
  const auto failing = [](const char* which, int err) {
    return [which, err](const char* call) { return std::strcmp(call, which) ? 0 : err; };
  };
  const std::vector<FileState> cases = {
      {"a file that the game reads and saves", [](const TempDir& d) { return own(d, "data/savegame.sav"); }, 5,
       nullptr, nullptr},
      {"a file whose read fails", [](const TempDir& d) { return own(d, "data/savegame.sav"); }, 0,
       "cannot be read (Input/output error): not read, and never replaced", "not saved: cannot be read",
       failing("read", EIO)},
      {"a file that cannot be opened", [](const TempDir& d) { return own(d, "data/savegame.sav"); }, 0,
       "cannot be read", "not saved: cannot be read", failing("open", EACCES)},
      {"larger than the size limit",
       [](const TempDir& d) {
         std::string big = kPlayerFile;
         // Padding with line ends keeps the text valid, so only the size, one byte over the limit,
         // can be the reason for the refusal.
         big.resize(plat::kFileLimit + 1, '\n');
         d.write("data/savegame.sav", big);
         return d.file("data/savegame.sav");
       },
       0, "larger than the size limit of 64 MiB", "larger than the size limit of 64 MiB"},
      {"so large that a save would pass the limit",
       [](const TempDir& d) {
         std::string big = kPlayerFile;
         // Ten bytes under the limit: the file still loads with record 5, but the new key and the
         // check line take the text to be written over it.
         big.resize(plat::kFileLimit - 10, '\n');
         d.write("data/savegame.sav", big);
         return d.file("data/savegame.sav");
       },
       5, nullptr, "the new file would pass the size limit of 64 MiB"},
      {"a FIFO",
       [](const TempDir& d) {
         ::mkfifo(d.file("data/savegame.sav").c_str(), 0600);
         // Opening a FIFO for reading normally waits for a writer, and there is none here. If the
         // game did so, this row would hang instead of failing.
         return d.file("data/savegame.sav");
       },
       0, "not a regular file", "not a regular file"},
      {"a folder",
       [](const TempDir& d) {
         fs::create_directory(d.file("data/savegame.sav"));
         return d.file("data/savegame.sav");
       },
       0, "not a regular file", "not a regular file"},
      {"a link to a file of the player's own",
       [](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync/t.ini"));
         return own(d, "sync/t.ini");
       },
       5, nullptr, nullptr},
      {"a relative link through a second link",
       [](const TempDir& d) {
         // The path goes from savegame.sav to ../sync/mid and on to t.ini, each step counted from
         // the folder of the link it starts at.
         link(d, "sync/mid", "t.ini");
         link(d, "data/savegame.sav", "../sync/mid");
         return own(d, "sync/t.ini");
       },
       5, nullptr, nullptr},
      {"a link on the way through a folder anyone can write",
       [](const TempDir& d) {
         link(d, "sync/mid", "t.ini");
         link(d, "data/savegame.sav", d.file("sync/mid"));
         // The sticky bit stops others from removing files that are not theirs, but they can still
         // add names to the folder. The link inside it is therefore not followed.
         fs::permissions(d.file("sync"), fs::perms::all | fs::perms::sticky_bit);
         return own(d, "sync/t.ini");
       },
       0, "a link in a folder that others can write", "a link in a folder that others can write"},
      {"a link to a file in a folder anyone can write",
       [](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync/t.ini"));
         // Here no link lies in the open folder, only the file at the end, so the message differs
         // from that of the row before.
         fs::permissions(d.file("sync"), fs::perms::all | fs::perms::sticky_bit);
         return own(d, "sync/t.ini");
       },
       0, "a link to a file in a folder that others can write",
       "a link to a file in a folder that others can write"},
      {"a link that leads nowhere",
       [](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync/gone.ini"));
         // This file does not exist, so there are no bytes to compare; the row rests on the
         // messages and on the link staying unchanged.
         return d.file("sync/gone.ini");
       },
       0, "a link that leads to no file", "a link that leads to no file"},
      {"a loop of links",
       [](const TempDir& d) {
         link(d, "data/savegame.sav", "s2");
         // Each of the two links names the other, so following them never reaches a file.
         link(d, "data/s2", "savegame.sav");
         return d.file("data/s2");
       },
       0, "a loop of links", "a loop of links"},
      {"a link to a FIFO",
       [](const TempDir& d) {
         ::mkfifo(d.file("sync/fifo").c_str(), 0600);
         link(d, "data/savegame.sav", d.file("sync/fifo"));
         return d.file("sync/fifo");
       },
       0, "a link to something that is not a regular file", "a link to something that is not a regular file"},
      {"a link to a folder",
       [](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync"));
         return d.file("sync");
       },
       0, "a link to something that is not a regular file", "a link to something that is not a regular file"},
  };
  runFileStates(cases, false);
}

// Where permission bits count: as the player, never as root.
TEST(ProgressFiles, AFileOrFolderThePlayerMayNotUseIsLeftAlone) {
  namespace fs = std::filesystem;
  const std::vector<FileState> cases = {
      {"a file of mode 000",
       [](const TempDir& d) {
         const std::string f = own(d, "data/savegame.sav");
         fs::permissions(f, fs::perms::none);
         return f;
       },
       0, "cannot be read (Permission denied)", "cannot be read (Permission denied)"},
      {"a folder the player cannot write",
       [](const TempDir& d) {
         const std::string f = own(d, "data/savegame.sav");
         // Without write permission the file can still be read, so loading gives 5 in silence, and
         // the trouble shows only when a save needs a temporary file.
         fs::permissions(d.file("data"), fs::perms::owner_read | fs::perms::owner_exec);
         return f;
       },
       5, nullptr, "create a temporary file: Permission denied); the old file is left as it was"},
      {"a folder the player cannot list",
       [](const TempDir& d) {
         const std::string f = own(d, "data/savegame.sav");
         // Write and search permission are enough to open a file whose name is known, so loading
         // works. Opening the folder itself needs read permission, and that is where the save
         // stops.
         fs::permissions(d.file("data"), fs::perms::owner_write | fs::perms::owner_exec);
         return f;
       },
       5, nullptr, "cannot open the folder (Permission denied); the old file is left as it was"},
  };
  runFileStates(cases, true);
}

// Another user's links and files, and group-writable folders: only root can
// make them here.
TEST(ProgressFiles, LinksThatAnotherUserCouldHaveChangedAreNotFollowed) {
  uid_t other = 0;
  gid_t otherGroup = 0;
  if (!otherUser(&other, &otherGroup)) GTEST_SKIP() << "needs root, to make files of another user (\"nobody\")";
  namespace fs = std::filesystem;
  // Makes root the folder's owner and gives owner and group full rights, so rows that use it
  // differ only in who belongs to the group.
  const auto groupWritable = [](const TempDir& d, const char* folder, unsigned gid) {
    ::chown(d.file(folder).c_str(), 0, gid);
    fs::permissions(d.file(folder), fs::perms::owner_all | fs::perms::group_all);
  };
  const std::vector<FileState> cases = {
      {"a link of another user's",
       [&](const TempDir& d) {
         // The link is given to the other user below with lchown, which changes the link itself,
         // while chown would follow it to the target.
         link(d, "data/savegame.sav", d.file("sync/t.ini"));
         ::lchown(d.file("data/savegame.sav").c_str(), other, otherGroup);
         return own(d, "sync/t.ini");
       },
       0, "a link that another user owns", "a link that another user owns"},
      {"a link to another user's file of mode 0666",
       [&](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync/t.ini"));
         const std::string f = own(d, "sync/t.ini");
         ::chown(f.c_str(), other, otherGroup);
         // Anyone may read and write the file, so a refusal can only come from its owner and not
         // from missing permission.
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
         return f;
       },
       0, "a link to another user's file", "a link to another user's file"},
      {"a link in a folder whose group has other members",
       [&](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync/t.ini"));
         // A member of this group could replace the link, although the link and its target both
         // belong to root.
         groupWritable(d, "data", otherGroup);  // the other user's own group
         return own(d, "sync/t.ini");
       },
       0, "a link in a folder that others can write", "a link in a folder that others can write"},
      {"a link to a file in a folder of the player's private group",
       [&](const TempDir& d) {
         link(d, "data/savegame.sav", d.file("sync/t.ini"));
         groupWritable(d, "data", 0);
         groupWritable(d, "sync", 0);  // "root": no member but root
         return own(d, "sync/t.ini");
       },
       5, nullptr, nullptr},
  };
  runFileStates(cases, false);
}

}  // namespace
