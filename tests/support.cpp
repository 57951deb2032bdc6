/*
 * Provides the tests' scratch folders, a private copy of the built assets, and two ways of running
 * things in a child process. The runProgram path builds the arguments and environment, forks, then
 * collects both output streams under a deadline. The asPlayer path forks without an exec and
 * brings a check's verdict back through a pipe. Both ask otherUser for the account to switch to,
 * which exists only when the tests run as root. An asset copy shares its files with the build, so
 * a test must change them through replace.
 */
#include "tests/support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "match3-XXXXXX").string();
  path_ = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of a destructor.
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
  // The search starts before the final newline, so it finds the one that ends the body. For ";
  // checked file:1\nA\nC\n" (21 characters) it starts at 19 and finds 18, which leaves "A\n".
  const size_t check = text.rfind('\n', text.size() - 2);
  return text.substr(header + 1, check + 1 - (header + 1));
}

namespace {

// Ownership is changed with lchown, so a link changes hands itself and its target is left alone.
void chownAll(const std::string& folder, unsigned uid, unsigned gid) {
  namespace fs = std::filesystem;
  std::error_code ec;
  (void)::lchown(folder.c_str(), uid, gid);
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    (void)::lchown(it->path().c_str(), uid, gid);
}

// In a child process: drops every right of root for those of the user.
bool become(uid_t uid, gid_t gid) { return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0; }

}  // namespace

std::string asPlayer(const std::string& folder, const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  uid_t uid = 0;
  gid_t gid = 0;
  if (!otherUser(&uid, &gid)) return "no other user to run as";
  chownAll(folder, uid, gid);
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  // The check runs in the child's copy of memory, so variables it sets are lost to the caller;
  // only the returned string crosses over.
  if (pid == 0) {
    ::close(out[0]);
    std::string said = "could not become the other user";
    if (become(uid, gid)) said = check();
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
  // Reading to the end comes before waitpid: a child with more to say than the pipe holds would
  // otherwise block for good.
  for (ssize_t r; (r = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(r));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  chownAll(folder, 0, 0);
  if (!WIFEXITED(status)) return "the check as nobody did not finish: " + said;
  return said;
}

std::string assetDir() { return GAME_ASSET_DIR; }

void shareFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::create_hard_link(from, to, ec);
  // Any failure to link leads to the copy, which throws if it fails too, for instance because `to`
  // already exists.
  if (ec) std::filesystem::copy_file(from, to);
}

AssetCopy::AssetCopy() {
  namespace fs = std::filesystem;
  fs::copy_file(assetDir() + "/sprites.txt", dir.file("sprites.txt"));
  for (const char* sub : {"sprites", "sounds"}) {
    fs::create_directories(dir.file(sub));
    for (const auto& e : fs::directory_iterator(assetDir() + "/" + sub))
      shareFile(e.path(), dir.file(std::string(sub) + "/" + e.path().filename().string()));
  }
}

void AssetCopy::replace(const std::string& rel, long keep, long spoilAt, const std::string& with) {
  std::ifstream in(assetDir() + "/" + rel, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (keep >= 0) bytes.resize(static_cast<size_t>(keep));
  if (spoilAt >= 0) bytes.replace(static_cast<size_t>(spoilAt), with.size(), with);
  // The name may be a hard link to the built asset. Removing it first gives the new bytes a file
  // of their own; writing in place would change the build itself.
  std::filesystem::remove(path(rel));
  std::ofstream(path(rel), std::ios::binary) << bytes;
}

long AssetCopy::size(const std::string& rel) const {
  return static_cast<long>(std::filesystem::file_size(assetDir() + "/" + rel));
}

// The two results are written only when this returns true.
bool otherUser(uid_t* uid, gid_t* gid) {
  if (::geteuid() != 0) return false;
  const passwd* pw = ::getpwnam("nobody");
  if (!pw || pw->pw_uid == 0) return false;
  *uid = pw->pw_uid;
  *gid = pw->pw_gid;
  return true;
}

ProgramRun runProgram(const std::vector<std::string>& argv, const RunOptions& o) {
  ProgramRun run;
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a child of a threaded process.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const std::string& change : o.env) {
    const std::string name = change.substr(0, change.find('='));
    // Going backwards keeps an erase from shifting entries still to be visited. The "=" is part of
    // the comparison, so HOME does not match HOMEPATH.
    for (size_t i = env.size(); i-- > 0;)
      if (env[i].compare(0, name.size() + 1, name + "=") == 0) env.erase(env.begin() + static_cast<long>(i));
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // These pointers lead into `env` and `argv`, so neither may change from here to the exec.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  uid_t uid = 0;
  gid_t gid = 0;
  if (o.asOtherUser && !otherUser(&uid, &gid)) {
    run.err = "no other user to run as";
    return run;
  }
  int out[2], err[2];
  // Close-on-exec drops the pipes' original descriptors in the program, while the dup2 copies on 1
  // and 2 stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    int to = out[1];
    // Opened before the change of folder and user, so a relative path counts from the caller's
    // folder and the caller's rights apply.
    if (!o.stdoutTo.empty()) to = ::open(o.stdoutTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (to < 0 || ::dup2(to, 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(126);
    if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) ::_exit(126);
    // Exit 126 means the set-up failed, 127 that the exec did.
    if (o.asOtherUser && !become(uid, gid)) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
  // Both pipes are drained together; reading one to its end first could leave the program stuck on
  // the other, full one.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // An interrupted poll goes round again with the time left worked out anew, so interruptions do
    // not extend the deadline.
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll ignores negative descriptors, so the other stream can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  // A run killed at the deadline gives 128 + 9 = 137; -1 remains where no program was started.
  if (::waitpid(pid, &status, 0) == pid)
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace testing_support
