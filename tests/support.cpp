#include "tests/support.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "match3-XXXXXX").string();
  path_ = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
  std::ofstream(file(name), std::ios::binary) << text;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string iniBody(const std::string& text) {
  const size_t header = text.find('\n');
  if (header == std::string::npos || text.rfind("; checked file:", 0) != 0) return "(no header) " + text;
  const size_t check = text.rfind('\n', text.size() - 2);
  return text.substr(header + 1, check + 1 - (header + 1));
}

namespace {

void chownAll(const std::string& folder, unsigned uid, unsigned gid) {
  namespace fs = std::filesystem;
  std::error_code ec;
  (void)::lchown(folder.c_str(), uid, gid);
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    (void)::lchown(it->path().c_str(), uid, gid);
}

}  // namespace

std::string asPlayer(const std::string& folder, const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  chownAll(folder, kNobody, kNobody);
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string said = "could not become nobody";
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) said = check();
    for (size_t done = 0; done < said.size();) {
      const ssize_t w = ::write(out[1], said.data() + done, said.size() - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[4096];
  for (ssize_t r; (r = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(r));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  chownAll(folder, 0, 0);
  if (!WIFEXITED(status)) return "the check as nobody did not finish: " + said;
  return said;
}

std::string assetDir() { return GAME_ASSET_DIR; }

}  // namespace testing_support
