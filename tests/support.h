#pragma once
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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


// The game's built assets (sprites.txt, sprites/, sounds/).
std::string assetDir();

// The file `from` under a second name `to`: a hard link, or a copy where
// the storage has none. Unlike a symbolic link, it can be read by a user
// who cannot enter the folder of `from`.
void shareFile(const std::string& from, const std::string& to);

// An asset folder whose files are the built ones (see shareFile), but for
// those the test replaces.
struct AssetCopy {
  TempDir dir;
  AssetCopy();
  std::string path(const std::string& rel) const { return dir.file(rel); }
  // Replaces a file with the first `keep` bytes of the built one (-1: all),
  // some of them overwritten.
  void replace(const std::string& rel, long keep, long spoilAt = -1, const std::string& with = "");
  long size(const std::string& rel) const;
};

// A user other than root to run a program as, where the tests run as root
// (permission bits do not stop root): `nobody`. False when the tests do not
// run as root or there is no such user.
bool otherUser(uid_t* uid, gid_t* gid);

// Runs `check` as the player would where permission bits count: when the
// tests run as root, in a child process as otherUser(), with `folder` given
// to that user for the time; else right here. What `check` returns ("" for
// all well), or why it could not be run.
std::string asPlayer(const std::string& folder, const std::function<std::string()>& check);

struct RunOptions {
  std::vector<std::string> env;  // NAME=VALUE to set, a bare NAME to unset
  std::string cwd;               // where it starts; empty: here
  std::string stdoutTo;          // a file standard output goes to; empty: kept
  bool asOtherUser = false;      // as otherUser() (which must exist)
  int seconds = 60;              // then it is killed
};

// A program's run: its exit code (128 + N for signal N), whether it had to
// be killed for running too long, and what it wrote.
struct ProgramRun {
  int code = -1;
  bool timedOut = false;
  std::string out, err;
};

ProgramRun runProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace testing_support
