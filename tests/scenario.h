#pragma once
#include <ostream>
#include <string>

#include "platform/runtime.h"

// Plays a scenario script headless through the real game classes. The exit
// code is 0, or 2 for a malformed script or a file it names that cannot be
// made (err then holds one line naming the line number, and out is empty),
// or for a folder for temporary files that cannot be used.
struct ScenarioResult {
  int exitCode = 0;
  std::string out;
  std::string err;
};

ScenarioResult runScenario(const std::string& script, const std::string& assetDir);

// Plays a script as runScenario does, writing each dump to `out` as it is
// made. The exit code is that of runScenario, or 1 when `out` could not be
// written; `err` then says so.
int playScenario(const std::string& script, const std::string& assetDir, std::ostream& out,
                 std::string* err);

// The `screen` line of a dump: every live screen object (each class derived
// from ScreenObject, named as the code declares it, so that a new one shows
// up without being listed) in creation order, as Class@X,Y with its marks;
// "-" when there is none.
std::string screenObjects(const plat::Runtime& rt);
