// Every scenario under tests/scenarios/ replays to its recorded output, each
// script a test of its own named after its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

#include "game/headless_game.h"
#include "screens/screens.h"
#include "tests/scenario.h"
#include "tests/support.h"

namespace fs = std::filesystem;

// A screen class the scenario runner was never told of, as a new level page
// would be.
class UnlistedPage : public ScreenObject {};

namespace {

const fs::path kScenarioDir = fs::path(GAME_SOURCE_DIR) / "tests" / "scenarios";

// A file that can't be opened reads as an empty string, so a missing recording shows up as a
// mismatch with the output.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A text's lines, each with its line end where it has one.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

std::string shown(const std::string& line) {
  if (!line.empty() && line.back() == '\n') return line.substr(0, line.size() - 1);
  return line + " (no line end)";
}

// What differs between a script's recorded output and the output it plays
// now, empty when nothing does: the script, the dump (frame) and number of
// the first line that differs, how many lines differ, that line on both
// sides with a marker under its first differing character and a few lines
// around it, and the command that re-records the script.
std::string firstDifference(const std::string& name, const std::string& recorded,
                            const std::string& played, const std::string& rerecord) {
  if (recorded == played) return "";
  const std::vector<std::string> want = linesOf(recorded), got = linesOf(played);
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  // The dump a line belongs to begins with the nearest "frame N" at or above
  // it; the recording's side counts unless it has ended there.
  const std::vector<std::string>& side = at < want.size() ? want : got;
  std::string frame = "before the first dump";
  for (size_t k = at + 1; k-- > 0;)
    if (side[k].rfind("frame ", 0) == 0) {
      frame = "in " + shown(side[k]);
      break;
    }
  // Lines compared by their number, so one changed value counts once.
  const size_t total = std::max(want.size(), got.size());
  size_t differing = 0;
  for (size_t k = at; k < total; ++k)
    if (k >= want.size() || k >= got.size() || want[k] != got[k]) ++differing;
  std::ostringstream m;
  m << name << ".scn no longer plays as " << name << ".out records: " << frame << ", line "
    << at + 1 << " is the first to differ\n"
    << differing << (differing == 1 ? " line of " : " lines of ") << total
    << (differing == 1 ? " differs\n" : " differ\n");
  // A row: two spaces, the label in 8, a space, the line number in 5, " | ".
  constexpr size_t kRowIndent = 2 + 8 + 1 + 5 + 3;
  auto row = [&](const char* label, size_t k, const std::vector<std::string>& lines) {
    m << "  " << std::left << std::setw(8) << label << " " << std::right << std::setw(5) << k + 1
      << " | " << (k < lines.size() ? shown(lines[k]) : "(none: the output ends before it)")
      << "\n";
  };
  constexpr size_t kContext = 3;
  for (size_t k = at > kContext ? at - kContext : 0; k < at; ++k) row("", k, want);
  row("expected", at, want);
  row("actual", at, got);
  if (at < want.size() && at < got.size()) {
    const std::string a = shown(want[at]), b = shown(got[at]);
    const auto part = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first;
    m << std::string(kRowIndent + static_cast<size_t>(part - a.begin()), ' ') << "^\n";
  }
  for (size_t k = at + 1; k <= at + kContext; ++k) {
    if (k < want.size() && k < got.size() && want[k] == got[k])
      row("", k, want);
    else {
      if (k < want.size()) row("expected", k, want);
      if (k < got.size()) row("actual", k, got);
    }
  }
  m << "re-record it: " << rerecord;
  return m.str();
}

// Plays DIR/NAME.scn and compares what it prints with DIR/NAME.out: empty
// when they are alike, else what differs. With `record`, NAME.out is written
// instead, but only when its content changed.
std::string replay(const fs::path& dir, const std::string& name, bool record,
                   const std::string& rerecord) {
  const fs::path script = dir / (name + ".scn"), recording = dir / (name + ".out");
  const ScenarioResult r = runScenario(readFile(script), testing_support::assetDir());
  if (r.exitCode != 0) return script.string() + " exits " + std::to_string(r.exitCode) + ": " + r.err;
  const bool recorded = fs::exists(recording);
  if (record) {
    if (recorded && readFile(recording) == r.out) return "";
    std::ofstream out(recording, std::ios::binary);
    out << r.out;
    return out.flush() ? "" : "cannot write " + recording.string();
  }
  if (!recorded) return "no recorded output " + recording.string() + "; record it: " + rerecord;
  return firstDifference(name, readFile(recording), r.out, rerecord);
}

// The scripts by name (their file names without .scn), sorted.
std::vector<std::string> scriptNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kScenarioDir))
    if (entry.path().extension() == ".scn") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The command that re-records the running test's script alone.
std::string rerecordCommand() {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return "UPDATE_SCENARIOS=1 " + (ec ? std::string("unit_tests") : self.string()) +
         " --gtest_filter='" + t->test_suite_name() + "." + t->name() + "'";
}

class ScenarioFiles : public testing::TestWithParam<std::string> {};

TEST_P(ScenarioFiles, ReplaysToItsRecordedOutput) {
  const std::string failure =
      replay(kScenarioDir, GetParam(), std::getenv("UPDATE_SCENARIOS") != nullptr, rerecordCommand());
  if (!failure.empty()) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioFiles, testing::ValuesIn(scriptNames()),
                         [](const testing::TestParamInfo<std::string>& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ScenarioFiles, AChangedRecordingNamesItsFirstChangedLineAndIsRecordedAgainAlone) {
  testing_support::TempDir dir;
  const std::string recorded = readFile(kScenarioDir / "cascade.out");
  dir.write("cascade.scn", readFile(kScenarioDir / "cascade.scn"));
  // The score line of the second dump, changed.
  std::vector<std::string> lines = linesOf(recorded);
  size_t dump2 = 0, changed = 0;
  for (size_t k = 1; k < lines.size() && !changed; ++k) {
    if (lines[k].rfind("frame ", 0) == 0) dump2 = k;
    if (dump2 && lines[k].rfind("score ", 0) == 0) changed = k;
  }
  ASSERT_GT(changed, 0u);
  const std::string was = shown(lines[changed]);
  lines[changed] = "score 999999\n";
  std::string altered;
  for (const std::string& l : lines) altered += l;
  dir.write("cascade.out", altered);

  const std::string m = replay(dir.path(), "cascade", false, "RERECORD");
  const std::string n = std::to_string(changed + 1);
  EXPECT_NE(m.find("cascade.scn"), std::string::npos) << m;
  EXPECT_NE(m.find("in " + shown(lines[dump2]) + ", line " + n + " "), std::string::npos) << m;
  const std::string pad(5 - n.size(), ' ');
  EXPECT_NE(m.find("\n  expected " + pad + n + " | score 999999\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\n  actual   " + pad + n + " | " + was + "\n"), std::string::npos) << m;
  EXPECT_NE(m.find(" | " + shown(lines[changed - 1]) + "\n"), std::string::npos) << m;
  EXPECT_NE(m.find(" | " + shown(lines[changed + 1]) + "\n"), std::string::npos) << m;
  EXPECT_EQ(m.substr(m.rfind('\n') + 1), "re-record it: RERECORD") << m;

  // Recording writes the changed file back; an unchanged one is left as it is.
  EXPECT_EQ(replay(dir.path(), "cascade", true, ""), "");
  EXPECT_EQ(dir.read("cascade.out"), recorded);
  const fs::path out = dir.file("cascade.out");
  const auto old = fs::last_write_time(out) - std::chrono::hours(1);
  fs::last_write_time(out, old);
  EXPECT_EQ(replay(dir.path(), "cascade", true, ""), "");
  EXPECT_EQ(fs::last_write_time(out), old);
  EXPECT_EQ(replay(dir.path(), "cascade", false, ""), "");
}

TEST(ScenarioFiles, TheFirstDifferenceFoundWhereverItLies) {
  const std::string rec = "frame 3\ngrid\na\nb\n\nframe 7\ngrid\nc\nd\n\n";
  const std::string none = "(none: the output ends before it)";
  struct Case {
    const char* what;
    std::string played;
    const char* frame;
    int line;
    std::string expected, actual;
  };
  const Case cases[] = {
      {"a line of the second dump", "frame 3\ngrid\na\nb\n\nframe 7\ngrid\nC\nd\n\n", "frame 7",
       8, "c", "C"},
      {"the first line", "frame 4\ngrid\na\nb\n\nframe 7\ngrid\nc\nd\n\n", "frame 3", 1,
       "frame 3", "frame 4"},
      {"a dump fewer", "frame 3\ngrid\na\nb\n\n", "frame 7", 6, "frame 7", none},
      {"a dump more", rec + "frame 9\ngrid\n", "frame 9", 11, none, "frame 9"},
      {"a last line without its end", rec.substr(0, rec.size() - 2), "frame 7", 9, "d",
       "d (no line end)"},
      {"nothing played", "", "frame 3", 1, "frame 3", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string m = firstDifference("s", rec, c.played, "CMD");
    const std::string n = std::to_string(c.line), pad(5 - n.size(), ' ');
    EXPECT_EQ(m.substr(0, m.find('\n')), "s.scn no longer plays as s.out records: in " +
                                              std::string(c.frame) + ", line " + n +
                                              " is the first to differ");
    EXPECT_NE(m.find("\n  expected " + pad + n + " | " + c.expected + "\n"), std::string::npos) << m;
    EXPECT_NE(m.find("\n  actual   " + pad + n + " | " + c.actual + "\n"), std::string::npos) << m;
  }
  EXPECT_EQ(firstDifference("s", rec, rec, "CMD"), "");
}

TEST(ScenarioRunner, TheScreenLineNamesEveryScreenObjectByItsClass) {
  testing_support::TempDir dir;
  SessionOptions o;
  o.entropy = false;
  HeadlessGame world(testing_support::assetDir(), dir.path(), o);
  ASSERT_TRUE(world.ok()) << world.error();
  world.begin();
  world.rt().create<UnlistedPage>(10, 20);
  EXPECT_EQ(screenObjects(world.rt()), "Play@360,900 UnlistedPage@10,20");
}

struct BinRun {
  int code;
  std::string out, err;
};

// Runs the built program through the shell with each stream sent to its own file, so exit code,
// output and errors can be checked apart.
BinRun runBinary(const std::string& script) {
  testing_support::TempDir dir;
  dir.write("s.scn", script);
  const std::string cmd = std::string(SCENARIO_BIN) + " " + dir.file("s.scn") + " >" +
                          dir.file("out") + " 2>" + dir.file("err");
  const int status = std::system(cmd.c_str());
  // system() returns a wait status, not the exit code; WEXITSTATUS takes the code out of it.
  return {WEXITSTATUS(status), dir.read("out"), dir.read("err")};
}

TEST(ScenarioRunner, MalformedScriptsExit2WithOneLineNamingTheLine) {
  const std::array<std::pair<const char*, const char*>, 7> cases = {{
      {"level 1\nat 5 jump\n", "line 2:"},
      {"# no level\nat 3 dump\n", "line 2:"},
      {"level 1\nkinds 1 2 10\n", "line 2:"},
      {"level 0\n", "line 1:"},
      {"level 1\nseed x\n", "line 2:"},
      {"level 1\n\n\nat 4 down 100\n", "line 4:"},
      {"level 1\nat 0 dump\n", "line 2:"},
  }};
  for (const auto& [script, where] : cases) {
    const BinRun r = runBinary(script);
    EXPECT_EQ(r.code, 2) << script;
    EXPECT_TRUE(r.out.empty()) << script;
    // rfind at position 0 returns 0 only if the text starts with the wanted prefix.
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << script << " -> " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(ScenarioRunner, WellFormedScriptExits0AndPrintsEachDump) {
  // There is no run line, so the last event sets the length: four frames.
  const BinRun r = runBinary("level 2\nseed 5\nat 3 dump # comment\n\nat 4 dump\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("frame 3\ngrid\n", 0), 0u);
  EXPECT_NE(r.out.find("frame 4\n"), std::string::npos);
  EXPECT_NE(r.out.find("levelp 2\n"), std::string::npos);
}

}  // namespace
