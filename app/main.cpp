// The game: opens its window on the start screen and plays until the window
// is closed or the game ends.
#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "game/session.h"
#include "platform/data_folder.h"
#include "platform/regular_file.h"
#include "platform/sdl_backend.h"

namespace {

const char* const kUsage =
    "usage: match3 [--level N] [--data DIR] [--software] [--assets DIR]\n"
    "              [--frames N [--screenshot FILE]] [--help]\n";
const char* const kOptions =
    "  --level N          start straight on level N (1 or more)\n"
    "  --data DIR         keep the progress files in DIR (default: the user's data folder)\n"
    "  --software         draw with the software renderer\n"
    "  --assets DIR       read the art and sounds from DIR\n"
    "  --frames N         run N frames, then exit\n"
    "  --screenshot FILE  with --frames: save the last frame as a PNG file\n";

// Returns 2 so that main can pass it straight on as the exit code; failures after the command line
// has been accepted return 1 instead.
int badUsage(const std::string& why) {
  std::cerr << kUsage << "match3: " << why << "\n";
  return 2;
}

// A whole number in plain decimal digits from lo to hi.
bool parseCount(const std::string& text, long long lo, long long hi, long long* out) {
  // An empty text would otherwise be read as 0. Nineteen digits are enough for the largest long
  // long, but not every 19-digit number fits, hence the ERANGE test below.
  if (text.empty() || text.size() > 19) return false;
  // Letting only digits through refuses forms that strtoll would take, such as "+5", " 5" or "5x".
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Where --screenshot may write: a new name, or a regular file that the
// picture replaces. Anything else standing there (a link, a folder, a pipe,
// a device) is refused, saying what it is.
bool screenshotTarget(const std::string& path, std::string* why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    *why = "cannot use " + path + " for --screenshot: " + std::strerror(errno);
    return false;
  }
  if (S_ISREG(st.st_mode)) return true;
  *why = "--screenshot replaces only a regular file, and " + path + " is " + plat::kindOfFile(st.st_mode);
  return false;
}

// Standard output, flushed: false, having said so, when it could not be
// written (a full device, a closed pipe).
bool flushedOut() {
  errno = 0;
  std::cout.flush();
  if (std::cout) return true;
  const int err = errno;
  std::cerr << "match3: cannot write to standard output"
            << (err ? std::string(": ") + std::strerror(err) : std::string()) << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  plat::SdlOptions options;
  SessionOptions session;
  long long frames = 0;
  bool haveFrames = false;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage << kOptions;
      return flushedOut() ? 0 : 1;
    }
    if (a == "--software") {
      options.softwareRenderer = true;
      continue;
    }
    if (a != "--assets" && a != "--data" && a != "--level" && a != "--frames" &&
        a != "--screenshot")
      return badUsage("unknown option " + a);
    if (i + 1 >= argc) return badUsage(a + " needs a value");
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--assets") {
      options.assetDir = v;
    } else if (a == "--data") {
      if (v.empty()) return badUsage("--data needs a folder");
      options.dataDir = v;
    } else if (a == "--level") {
      if (!parseCount(v, 1, kMaxLevel, &n))
        return badUsage("--level needs a whole number from 1 to " + std::to_string(kMaxLevel));
      session.level = n;
    } else if (a == "--frames") {
      if (!parseCount(v, 1, 1'000'000'000'000LL, &n))
        return badUsage("--frames needs a positive number of frames");
      frames = n;
      haveFrames = true;
    } else {
      if (v.empty()) return badUsage("--screenshot needs a file name");
      screenshot = v;
    }
  }
  if (!screenshot.empty() && !haveFrames) return badUsage("--screenshot needs --frames");
  std::string why;
  if (!screenshot.empty() && !screenshotTarget(screenshot, &why)) return badUsage(why);
  options.offscreenWithoutDisplay = haveFrames;
  if (!options.dataDir.empty() && !plat::prepareDataFolder(options.dataDir, &why)) return badUsage(why);
  // The user's own data folder, where none was given; without one the game
  // does not start (it never keeps its files where it was started from).
  if (options.dataDir.empty() &&
      !(plat::userDataFolder(&options.dataDir, &why) && plat::prepareDataFolder(options.dataDir, &why))) {
    std::cerr << "match3: " << why << "; name a folder for the game's files with --data DIR\n";
    return 1;
  }
  if (options.assetDir.empty()) {
    char* base = SDL_GetBasePath();
    options.assetDir = std::string(base ? base : "./") + "assets";
    SDL_free(base);
  }

  plat::SdlPlatform sdl;
  Session game;
  if (!game.open(options.assetDir, sdl.opener(options), session, &why)) {
    std::cerr << "match3: " << why << "\n";
    return 1;
  }
  if (!sdl.audio().available()) std::cerr << "match3: no audio device, playing silently\n";
  game.begin();
  // False when a picture could not be decoded after all (already reported).
  if (!sdl.run(game.rt(), frames)) return 1;
  if (!screenshot.empty() &&
      !(sdl.graphics().saveScreen(screenshot) && sdl.graphics().finishSaving())) {
    std::cerr << "match3: cannot save " << screenshot << "\n";
    return 1;
  }
  return 0;
}
