/*
 * Finds the per-user folder from the environment, and makes a given folder ready for use. The two
 * functions share no state: one only builds a path, the other creates and tests folders. Both
 * return false on failure and write the reason to why only then.
 */
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
// The variable's value when it is set and not empty, else null.
const char* setVariable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}
}  // namespace

bool userDataFolder(std::string* dir, std::string* why) {
  const char* xdg = setVariable("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    *dir = std::string(xdg) + "/match3/match3";
    return true;
  }
  const char* home = setVariable("HOME");
  if (home && home[0] == '/') {
    *dir = std::string(home) + "/.local/share/match3/match3";
    return true;
  }
  *why = "no per-user data folder: ";
  if (xdg) *why += "XDG_DATA_HOME (" + std::string(xdg) + ") is not an absolute path, so it is ignored, and ";
  *why += home ? "HOME (" + std::string(home) + ") is not an absolute path"
               : std::string(xdg ? "HOME is not set" : "neither XDG_DATA_HOME nor HOME is set");
  return false;
}

bool prepareDataFolder(const std::string& dir, std::string* why) {
  if (dir.empty()) {
    *why = "no folder named";
    return false;
  }
  // Each folder on the way, from the top; those missing are made.
  size_t end = 0;
  do {
    // The search starts one past the last slash, so a leading slash never gives an empty part.
    // /a/b gives /a, then /a/b once no slash is left and end is npos.
    end = dir.find('/', end + 1);
    const std::string part = dir.substr(0, end);
    if (part.back() == '/') continue;  // a doubled or a last slash
    struct stat st {};
    // EEXIST from mkdir is accepted below, because another process may make the folder between the
    // two calls.
    if (::stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        *why = part + " is not a folder";
        return false;
      }
    } else if (errno != ENOENT) {
      *why = "cannot reach the folder " + part + ": " + std::strerror(errno);
      return false;
    } else if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *why = "cannot make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
  } while (end != std::string::npos);
  // Looks at the full path again, since an accepted EEXIST does not prove that a folder is there.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = dir + " is not a folder";
    return false;
  }
  // Collects every missing right, so one message can read: cannot be listed (no read right), nor
  // written in (no write right).
  std::string missing;
  const struct {
    int right;
    const char* what;
  } rights[] = {{R_OK, "listed (no read right)"},
                {W_OK, "written in (no write right)"},
                {X_OK, "entered (no execute right)"}};
  for (const auto& r : rights)
    if (::access(dir.c_str(), r.right) != 0) missing += (missing.empty() ? "" : ", nor ") + std::string(r.what);
  if (!missing.empty()) {
    *why = "the folder " + dir + " cannot be " + missing;
    return false;
  }
  return true;
}

}  // namespace plat
