#pragma once
#include <string>

#include "game/session.h"
#include "platform/headless.h"

// The game on the headless back end, as the tests, the scenario runner and
// the benchmarks start it. ok() tells whether it opened; begin() enters the
// first room.
class HeadlessGame {
 public:
  HeadlessGame(const std::string& assetDir, const std::string& dataDir, const SessionOptions& o,
               int osType = plat::kOsOther)
      : backend(assetDir, dataDir) {
    backend.osType = osType;
    ok_ = session.open(assetDir, backend.opener(), o, &error_);
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  void begin() { session.begin(); }
  plat::Runtime& rt() { return session.rt(); }
  Game& game() { return *session.game; }

  plat::Headless backend;
  Session session;

 private:
  bool ok_ = false;
  std::string error_;
};
