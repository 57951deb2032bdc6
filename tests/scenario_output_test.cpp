// The scenario runner's own output and files: it prints each dump as it is
// made, exactly what the recording holds, and a run whose output, file area
// or script files cannot be had is a failure that says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support.h"

using testing_support::ProgramRun;
using testing_support::RunOptions;
using testing_support::TempDir;

namespace {

std::string recording(const std::string& name) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/scenarios/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProgramRun runner(const std::string& script, const RunOptions& o = {}) {
  return testing_support::runProgram({SCENARIO_BIN, script}, o);
}

}  // namespace

// Played by the program, a script prints its recorded output byte for byte,
// through to the line that ends the game.
TEST(ScenarioRunnerOutput, TheProgramPrintsTheRecordingAsItStands) {
  for (const char* name : {"cascade", "pause_exit"}) {
    SCOPED_TRACE(name);
    const ProgramRun r = runner(std::string(GAME_SOURCE_DIR) + "/tests/scenarios/" + name + ".scn");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out == recording(std::string(name) + ".out"));
  }
}

// Output onto a full device, no folder for temporary files, a file the
// script names that cannot be made: each exits non-zero with one line
// saying what failed.
TEST(ScenarioRunnerOutput, WhatCannotBeWrittenIsAFailure) {
  TempDir dir;
  dir.write("dumps.scn", "level 1\nat 3 dump\nat 5 dump\n");
  dir.write("long-name.scn", "seed 4\nfile " + std::string(300, 'x') + " text\nlevel 1\nat 3 dump\n");
  struct Case {
    const char* what;
    std::string script;
    RunOptions options;
    int code;
    std::string says;  // at the start of its one line
  };
  RunOptions full, noTmp;
  full.stdoutTo = "/dev/full";
  noTmp.env = {"TMPDIR=" + dir.file("missing")};
  const Case cases[] = {
      {"standard output on a full device", "dumps.scn", full, 1, "cannot write the output: "},
      {"TMPDIR naming a missing folder", "dumps.scn", noTmp, 2,
       "cannot use the folder for temporary files " + dir.file("missing") + " (TMPDIR): "},
      {"a file whose name cannot be made", "long-name.scn", {}, 2, "line 2: cannot make the file xxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = runner(dir.file(c.script), c.options);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}
