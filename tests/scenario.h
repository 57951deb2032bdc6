#pragma once
#include <string>

#include "platform/runtime.h"

// Plays a scenario script headless through the real game classes. The exit
// code is 0, or 2 for a malformed script (err then holds one line naming the
// line number, and out is empty).
struct ScenarioResult {
  int exitCode = 0;
  std::string out;
  std::string err;
};

ScenarioResult runScenario(const std::string& script, const std::string& assetDir);

// The `screen` line of a dump: every live screen object (each class derived
// from ScreenObject, named as the code declares it, so that a new one shows
// up without being listed) in creation order, as Class@X,Y with its marks;
// "-" when there is none.
std::string screenObjects(const plat::Runtime& rt);
