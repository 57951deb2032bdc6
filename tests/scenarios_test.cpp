// Every scenario under tests/scenarios/ replays to its recorded output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/headless_game.h"
#include "screens/screens.h"
#include "tests/scenario.h"
#include "tests/support.h"

namespace fs = std::filesystem;

// A screen class the scenario runner was never told of, as a new level page
// would be.
class UnlistedPage : public ScreenObject {};

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScenarioFiles, EveryScriptReplaysToItsRecordedOutput) {
  const fs::path dir = fs::path(GAME_SOURCE_DIR) / "tests" / "scenarios";
  const bool update = std::getenv("UPDATE_SCENARIOS") != nullptr;
  int played = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".scn") continue;
    const ScenarioResult r = runScenario(readFile(entry.path()), testing_support::assetDir());
    ASSERT_EQ(r.exitCode, 0) << entry.path() << ": " << r.err;
    fs::path expected = entry.path();
    expected.replace_extension(".out");
    if (update) std::ofstream(expected, std::ios::binary) << r.out;
    EXPECT_EQ(r.out, readFile(expected)) << entry.path().filename();
    ++played;
  }
  EXPECT_GT(played, 0);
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

BinRun runBinary(const std::string& script) {
  testing_support::TempDir dir;
  dir.write("s.scn", script);
  const std::string cmd = std::string(SCENARIO_BIN) + " " + dir.file("s.scn") + " >" +
                          dir.file("out") + " 2>" + dir.file("err");
  const int status = std::system(cmd.c_str());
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
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << script << " -> " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(ScenarioRunner, WellFormedScriptExits0AndPrintsEachDump) {
  const BinRun r = runBinary("level 2\nseed 5\nat 3 dump # comment\n\nat 4 dump\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("frame 3\ngrid\n", 0), 0u);
  EXPECT_NE(r.out.find("frame 4\n"), std::string::npos);
  EXPECT_NE(r.out.find("levelp 2\n"), std::string::npos);
}

}  // namespace
