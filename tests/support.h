#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/headless.h"
#include "platform/runtime.h"

namespace testing_support {

// A fresh folder under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// The lines of a file the ini store wrote, without its header and check
// line; a text without the header comes back marked "(no header)".
std::string iniBody(const std::string& text);

// Runs `check` as the player would where permission bits count: when the
// tests run as root, in a child process as the user "nobody", with `folder`
// given to that user for the time; else right here. What `check` returns
// ("" for all well), or why it could not be run.
std::string asPlayer(const std::string& folder, const std::function<std::string()>& check);
constexpr unsigned kNobody = 65534;  // "nobody", and "nogroup" its group

// The game's built assets (sprites.txt, sprites/, sounds/).
std::string assetDir();

}  // namespace testing_support
