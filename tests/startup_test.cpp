// The game's start-up as a hostile new user meets it, through the real
// program: a damaged asset folder, odd environments for the data folder,
// odd targets for --screenshot and output that cannot be written. Each case
// ends in a clear exit with a message, never in an abort, a hang or a file
// replaced that is not the game's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support.h"

namespace fs = std::filesystem;
using testing_support::AssetCopy;
using testing_support::ProgramRun;
using testing_support::TempDir;

namespace {

// Where the game runs in these tests: a copy of the built assets, a home, a
// folder it is started from and a data folder. When the tests run as root
// the game runs as another user, so that permission bits count.
class Stage {
 public:
  Stage() {
    other_ = testing_support::otherUser(&uid_, &gid_);
    ::chmod(root_.path().c_str(), 0755);
    ::chmod(assets.dir.path().c_str(), 0755);
    home = folder("home");
    start = folder("start");
    data = folder("data");
    // The game's own copy: another user may not be able to enter the build
    // folder (a clone in a folder of mode 0700, say).
    testing_support::shareFile(MATCH3_BIN, game_ = root_.file("match3"));
  }
  // A folder of the stage that the game may write in.
  std::string folder(const std::string& rel) {
    const std::string path = root_.file(rel);
    fs::create_directories(path);
    give(path);
    return path;
  }
  std::string file(const std::string& rel) const { return root_.file(rel); }
  const std::string& root() const { return root_.path(); }
  void give(const std::string& path) const {
    if (other_) (void)::lchown(path.c_str(), uid_, gid_);
  }
  // Whether a folder's mode can keep the game out; where it cannot, the
  // case is added to those skipped, with the reason.
  bool permissionsCount(const char* what, std::string* skipped) const {
    if (other_ || ::geteuid() != 0) return true;
    *skipped += std::string(skipped->empty() ? "" : "; ") + what +
                ": the tests run as root and there is no other user to run the game as";
    return false;
  }

  // The game run for one frame (unless `args` asks otherwise) on the stage,
  // without a display; `env` changes its environment.
  ProgramRun game(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
           const std::string& stdoutTo = "") const {
    std::vector<std::string> argv = {game_, "--assets", assets.dir.path(), "--frames", "1"};
    argv.insert(argv.end(), args.begin(), args.end());
    testing_support::RunOptions o;
    o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_DATA_HOME"};
    o.env.insert(o.env.end(), env.begin(), env.end());
    o.cwd = start;
    o.stdoutTo = stdoutTo;
    o.asOtherUser = other_;
    o.seconds = 30;
    return testing_support::runProgram(argv, o);
  }

  AssetCopy assets;
  std::string home, start, data;

 private:
  TempDir root_;
  std::string game_;
  bool other_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string describe(const ProgramRun& r) {
  return "exit " + std::to_string(r.code) + (r.timedOut ? " (killed: it hung)" : "") +
         ", standard error:\n" + r.err;
}

// The number of the line of sprites.txt that describes the sprite.
int spriteLine(const std::string& text, const std::string& sprite) {
  int n = 0;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    ++n;
    if (text.compare(at, sprite.size() + 1, sprite + " ") == 0) return n;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return 0;
}

// sprites.txt with the sprite's line replaced.
void respecify(Stage& s, const std::string& sprite, const std::string& line) {
  std::string text = s.assets.dir.read("sprites.txt");
  const size_t at = text.find("\n" + sprite + " ") + 1;
  text.replace(at, text.find('\n', at) - at, line);
  s.assets.dir.write("sprites.txt", text);
}

}  // namespace

// Every damage to the asset folder ends the game with exit 1 and a message
// of its own naming the file: no abort, no hang, no decoder's own words.
TEST(StartUp, ADamagedAssetFolderExits1NamingTheFile) {
  const std::string table = AssetCopy().dir.read("sprites.txt");
  const std::string greenLine = "sprites.txt:" + std::to_string(spriteLine(table, "spr_green")) + ": ";
  const std::string backdropLine = "sprites.txt:" + std::to_string(spriteLine(table, "spr_bgplay")) + ": ";
  const std::string picture = "sprites/spr_green.png", sound = "sounds/sd_click.wav";
  struct Damage {
    const char* what;
    std::function<void(Stage&)> make;
    std::string names;  // the file (from the asset folder) the message names
    const char* says;
    bool needsPermissions;
  };
  auto replaceWith = [](const std::string& rel, std::function<void(const std::string&)> make) {
    return [rel, make](Stage& s) {
      fs::remove(s.assets.path(rel));
      make(s.assets.path(rel));
    };
  };
  const Damage damages[] = {
      {"a picture that is a link loop",
       replaceWith(picture, [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }),
       picture, "loop", false},
      {"a pipe in place of a picture", replaceWith(picture, [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }),
       picture, "pipe", false},
      {"a pipe in place of a sound", replaceWith(sound, [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }),
       sound, "pipe", false},
      {"a pipe in place of sprites.txt",
       replaceWith("sprites.txt", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }), "sprites.txt",
       "pipe", false},
      {"a device in place of a sound",
       replaceWith(sound, [](const std::string& p) { fs::create_symlink("/dev/zero", p); }), sound, "device",
       false},
      {"a folder in place of a picture", replaceWith(picture, [](const std::string& p) { fs::create_directory(p); }),
       picture, "a folder", false},
      {"a picture folder that cannot be entered",
       [](Stage& s) { ::chmod(s.assets.path("sprites").c_str(), 0600); }, "sprites/spr_bgplay.png",
       "permission", true},
      {"a sprite of 1,073,741,825 frames",
       [](Stage& s) { respecify(s, "spr_green", "spr_green 1073741825 100 100 50 50"); }, greenLine,
       "wider than 8192", false},
      {"a picture wider than a picture may be",
       [](Stage& s) { respecify(s, "spr_green", "spr_green 1 8193 100 50 50"); }, greenLine, "wider than 8192",
       false},
      {"an oversized picture", [](Stage& s) { respecify(s, "spr_bgplay", "spr_bgplay 1 720 15000 0 0"); },
       backdropLine, "higher than 8192", false},
      {"an origin far outside the picture",
       [](Stage& s) { respecify(s, "spr_green", "spr_green 1 100 100 50 -900000"); }, greenLine, "origin",
       false},
      {"a size too large for a number",
       [](Stage& s) { respecify(s, "spr_green", "spr_green 1 99999999999 100 50 50"); }, greenLine,
       "malformed", false},
      {"a picture whose data is damaged",
       [](Stage& s) {
         const std::string rel = "sprites/spr_bgstart.png";
         s.assets.replace(rel, -1, s.assets.size(rel) / 2, std::string(64, '\x55'));
       },
       "sprites/spr_bgstart.png", "cannot load", false},
  };
  std::string skipped;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Stage stage;
    if (d.needsPermissions && !stage.permissionsCount(d.what, &skipped)) continue;
    d.make(stage);
    const ProgramRun r = stage.game({"--data", stage.data});
    EXPECT_EQ(r.code, 1) << describe(r);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.err.find("match3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(stage.assets.path(d.names)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(d.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("libpng"), std::string::npos) << r.err;
  }
  if (!skipped.empty()) GTEST_SKIP() << "skipped " << skipped;
}

// The game keeps its files in the per-user folder or the one --data names,
// never in the folder it was started from; the folders it makes are its
// own alone (mode 0700), and a folder it cannot list, write in or enter is
// refused naming what is missing.
TEST(StartUp, TheDataFolderIsTheUsersOrGivenAndNeverTheStartFolder) {
  struct Case {
    const char* what;
    std::function<std::vector<std::string>(Stage&)> args;  // after setting up the stage
    std::function<std::vector<std::string>(Stage&)> env;
    int code;
    std::vector<std::string> says;     // in the message; "@" stands for the stage's folder
    std::string made;                  // the data folder made, below the stage
    std::vector<std::string> made700;  // the folders that must be mode 0700, below the stage
    bool needsPermissions;
  };
  using Strings = std::vector<std::string>;
  const auto none = [](Stage&) { return Strings{}; };
  const auto lockedData = [](unsigned mode) {
    return [mode](Stage& s) {
      ::chmod(s.data.c_str(), mode);
      return Strings{"--data", s.data};
    };
  };
  const Case cases[] = {
      {"neither HOME nor XDG_DATA_HOME", none, [](Stage&) { return Strings{"HOME"}; }, 1,
       {"HOME", "--data"}, "", {}, false},
      {"a relative HOME", none, [](Stage&) { return Strings{"HOME=home"}; }, 1, {"HOME", "--data"}, "", {},
       false},
      {"XDG_DATA_HOME naming a regular file", none,
       [](Stage& s) {
         std::ofstream(s.file("plain")) << "a file";
         return Strings{"XDG_DATA_HOME=" + s.file("plain")};
       },
       1, {"@/plain", "not a folder", "--data"}, "", {}, false},
      {"XDG_DATA_HOME naming a folder that cannot be written", none,
       [](Stage& s) {
         const std::string dir = s.folder("xdg");
         ::chmod(dir.c_str(), 0500);
         return Strings{"XDG_DATA_HOME=" + dir};
       },
       1, {"@/xdg", "--data"}, "", {}, true},
      {"a relative XDG_DATA_HOME", none, [](Stage&) { return Strings{"XDG_DATA_HOME=rel"}; }, 0, {},
       "home/.local/share/match3/match3",
       {"home/.local", "home/.local/share", "home/.local/share/match3", "home/.local/share/match3/match3"},
       false},
      {"an XDG_DATA_HOME still to be made", none,
       [](Stage& s) { return Strings{"XDG_DATA_HOME=" + s.home + "/xdg/data"}; }, 0, {},
       "home/xdg/data/match3/match3",
       {"home/xdg", "home/xdg/data", "home/xdg/data/match3", "home/xdg/data/match3/match3"}, false},
      {"a new --data folder with new parents", [](Stage& s) { return Strings{"--data", s.home + "/a/b/c"}; },
       none, 0, {}, "home/a/b/c", {"home/a", "home/a/b", "home/a/b/c"}, false},
      {"a --data folder that cannot be listed", lockedData(0300), none, 2,
       {"@/data", "listed (no read right)"}, "", {}, true},
      {"a --data folder that cannot be written in", lockedData(0500), none, 2,
       {"@/data", "written in (no write right)"}, "", {}, true},
      {"a --data folder that cannot be entered", lockedData(0600), none, 2,
       {"@/data", "entered (no execute right)"}, "", {}, true},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage;
    if (c.needsPermissions && !stage.permissionsCount(c.what, &skipped)) continue;
    const Strings env = c.env(stage), args = c.args(stage);
    const ProgramRun r = stage.game(args, env);
    EXPECT_EQ(r.code, c.code) << describe(r);
    for (std::string s : c.says) {
      if (s[0] == '@') s = stage.root() + s.substr(1);
      EXPECT_NE(r.err.find(s), std::string::npos) << "no \"" << s << "\" in " << r.err;
    }
    EXPECT_TRUE(fs::is_empty(stage.start)) << "the start folder was written in";
    if (!c.made.empty()) {
      EXPECT_TRUE(fs::is_directory(stage.file(c.made))) << c.made;
    }
    for (const std::string& dir : c.made700) {
      struct stat st {};
      EXPECT_TRUE(::stat(stage.file(dir).c_str(), &st) == 0 && (st.st_mode & 07777) == 0700)
          << dir << " is not a folder of mode 0700";
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "skipped " << skipped;
}

// --screenshot makes a new file or replaces a regular one; a link, a
// folder, a pipe or a device at that name is refused before the game
// starts, and left as it was.
TEST(StartUp, AScreenshotReplacesOnlyARegularFile) {
  struct Target {
    const char* what;
    std::function<std::string(Stage&)> make;  // gives the path
    int code;
    const char* says;
  };
  const Target targets[] = {
      {"a new name", [](Stage& s) { return s.folder("shots") + "/new.png"; }, 0, ""},
      {"a regular file",
       [](Stage& s) {
         const std::string p = s.folder("shots") + "/old.png";
         std::ofstream(p) << "old";
         return p;
       },
       0, ""},
      {"a symbolic link",
       [](Stage& s) {
         const std::string dir = s.folder("shots");
         std::ofstream(dir + "/kept") << "kept";
         fs::create_symlink(dir + "/kept", dir + "/link.png");
         return dir + "/link.png";
       },
       2, "a symbolic link"},
      {"a folder", [](Stage& s) { return s.folder("shots/folder.png"); }, 2, "a folder"},
      {"a pipe",
       [](Stage& s) {
         const std::string p = s.folder("shots") + "/pipe.png";
         ::mkfifo(p.c_str(), 0644);
         return p;
       },
       2, "a pipe"},
      {"a device",
       [](Stage& s) {
         // A device node of its own where one can be made; elsewhere the
         // null device, which a user other than root cannot replace anyway.
         const std::string p = s.folder("shots") + "/null";
         return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? p : std::string("/dev/null");
       },
       2, "a device"},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    Stage stage;
    const std::string path = t.make(stage);
    struct stat before {};
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    const ProgramRun r = stage.game({"--data", stage.data, "--screenshot", path});
    EXPECT_EQ(r.code, t.code) << describe(r);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    if (t.code == 0) {
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(readFile(path).substr(0, 4), "\x89PNG");
      continue;
    }
    ASSERT_TRUE(existed);
    EXPECT_NE(r.err.find(path + " is " + t.says), std::string::npos) << r.err;
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    if (S_ISLNK(after.st_mode)) {
      EXPECT_EQ(readFile(path), "kept");
    }
  }
}

// What --help prints reaches standard output, or the game says it did not.
TEST(StartUp, HelpThatCannotBeWrittenIsAFailure) {
  Stage stage;
  const ProgramRun shown = stage.game({"--help"});
  EXPECT_EQ(shown.code, 0) << describe(shown);
  EXPECT_EQ(shown.out.rfind("usage: match3", 0), 0u) << shown.out;
  const ProgramRun full = stage.game({"--help"}, {}, "/dev/full");
  EXPECT_EQ(full.code, 1) << describe(full);
  EXPECT_NE(full.err.find("match3: cannot write to standard output"), std::string::npos) << full.err;
}
