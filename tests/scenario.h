#pragma once
#include <string>

// Plays a scenario script headless through the real game classes. The exit
// code is 0, or 2 for a malformed script (err then holds one line naming the
// line number, and out is empty).
struct ScenarioResult {
  int exitCode = 0;
  std::string out;
  std::string err;
};

ScenarioResult runScenario(const std::string& script, const std::string& assetDir);
