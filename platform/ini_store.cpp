// The ini store's files: finding the file (through the player's own links),
// reading it, the folder's lock, keeping a damaged file aside, and writing.
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/ini.h"

namespace plat {

namespace {

// The player's own group: no member but the player, and the primary group
// of no other user (the private group of a umask 002 system).
bool privateGroup(gid_t gid) {
  const passwd* me = ::getpwuid(::geteuid());
  if (!me) return false;
  const std::string name = me->pw_name;
  if (const group* g = ::getgrgid(gid)) {
    for (char** m = g->gr_mem; *m; ++m)
      if (name != *m) return false;
  }
  bool alone = true;
  ::setpwent();
  while (const passwd* p = ::getpwent())
    if (p->pw_gid == gid && p->pw_uid != ::geteuid()) alone = false;
  ::endpwent();
  return alone;
}

// A folder that no one but the player (or root, who can write anywhere
// anyway) can write in: nobody else can have placed or changed what it holds.
bool playersFolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
  if (st.st_mode & S_IWOTH) return false;
  return !(st.st_mode & S_IWGRP) || privateGroup(st.st_gid);
}

// Where a path leads, through links that nobody but the player could have
// placed or changed, so that the game is never made to read or replace a
// file somewhere else.
struct Found {
  std::string file;
  IniFile::State state = IniFile::State::kSound;  // kSound: a regular file to read
  const char* why = nullptr;                      // why it is left alone
  bool linked = false;                            // reached through a link
};

Found follow(const std::string& path) {
  constexpr int kMaxLinks = 40;
  Found f{path};
  const auto refuse = [&](const char* why) {
    f.state = IniFile::State::kNotAFile;
    f.why = why;
    return f;
  };
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(f.file.c_str(), &st) != 0) {
      const int err = errno;
      if (f.linked) return refuse(err == ELOOP ? "a loop of links" : "a link that leads to no file");
      if (err != ENOENT) {
        f.state = IniFile::State::kUnreadable;
        f.why = "cannot be looked at";
      } else {
        f.state = IniFile::State::kMissing;
      }
      return f;
    }
    if (S_ISREG(st.st_mode)) {
      if (!f.linked) return f;
      if (st.st_uid != ::geteuid()) return refuse("a link to another user's file");
      if (!playersFolder(folderOf(f.file))) return refuse("a link to a file in a folder that others can write");
      return f;
    }
    if (!S_ISLNK(st.st_mode))
      return refuse(f.linked ? "a link to something that is not a regular file" : "not a regular file");
    if (links == kMaxLinks) return refuse("a loop of links");
    if (st.st_uid != ::geteuid()) return refuse("a link that another user owns");
    const std::string folder = folderOf(f.file);
    if (!playersFolder(folder)) return refuse("a link in a folder that others can write");
    char to[PATH_MAX];
    const ssize_t n = ::readlink(f.file.c_str(), to, sizeof to);
    if (n <= 0 || static_cast<size_t>(n) == sizeof to) return refuse("a link that cannot be read");
    f.file = to[0] == '/' ? std::string(to, static_cast<size_t>(n))
                          : folder + "/" + std::string(to, static_cast<size_t>(n));
    f.linked = true;
  }
}

std::string reason(const char* what, int err) { return std::string(what) + " (" + std::strerror(err) + ")"; }

// Reads a regular file of the folder whole, up to the size limit.
Failure readFile(int folder, const std::string& name, std::string* bytes, struct stat* st) {
  const Fd fd(ioCall("open", [&] {
    return ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }));
  if (!fd.ok()) return {"open", errno};
  if (::fstat(fd.get(), st) != 0) return {"fstat", errno};
  if (!S_ISREG(st->st_mode)) return {"not a regular file", 0};
  return readAll(fd.get(), kFileLimit, bytes);
}

// Keeps the file `name` of the folder under "NAME.bad", "NAME.bad2", ...
// "NAME.bad10": the first name free, or where all ten are taken the one
// kept longest ago. Nothing is made when one of them holds the same bytes.
Failure keepFileAside(int folder, const std::string& name) {
  constexpr int kKept = 10;
  std::string bytes;
  struct stat st;
  if (const Failure f = readFile(folder, name, &bytes, &st)) return f.err == ENOENT ? Failure{} : f;
  std::string free, oldest;
  std::pair<time_t, long> oldestTime;
  for (int n = 1; n <= kKept; ++n) {
    const std::string aside = name + ".bad" + (n > 1 ? std::to_string(n) : std::string());
    struct stat as;
    if (::fstatat(folder, aside.c_str(), &as, AT_SYMLINK_NOFOLLOW) != 0) {
      if (free.empty() && errno == ENOENT) free = aside;
      continue;
    }
    if (!S_ISREG(as.st_mode)) continue;  // not one of ours: never replaced
    std::string kept;
    struct stat ks;
    if (static_cast<size_t>(as.st_size) == bytes.size() && !readFile(folder, aside, &kept, &ks) && kept == bytes)
      return {};  // kept aside already
    const std::pair<time_t, long> t{as.st_mtim.tv_sec, as.st_mtim.tv_nsec};
    if (oldest.empty() || t < oldestTime) {
      oldest = aside;
      oldestTime = t;
    }
  }
  const std::string& to = free.empty() ? oldest : free;
  if (to.empty()) return {"find a name for the copy", EEXIST};
  return writeReplacing(folder, to, bytes, st.st_mode & 0777);
}

}  // namespace

// ---------------------------------------------------------------- IniFile

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  read();
  if (leftAlone()) say(why_ + ": not read, and never replaced");
}

void IniFile::say(const std::string& what) const {
  std::fprintf(stderr, "ini store: %s: %s\n", path_.c_str(), what.c_str());
}

void IniFile::read() {
  const Found found = follow(path_);
  file_ = found.file;
  state_ = found.state;
  why_ = found.why ? found.why : "";
  if (state_ != State::kSound) return;
  // readFile's checks catch a link or a FIFO that took the file's place since.
  std::string bytes;
  struct stat st;
  const Failure f = readFile(AT_FDCWD, file_, &bytes, &st);
  if (f.err == ENOENT) {
    state_ = State::kMissing;
  } else if (f.err == ELOOP || (f && !f.err) || (!f && found.linked && st.st_uid != ::geteuid())) {
    state_ = State::kNotAFile;
    why_ = "not a regular file of the player's own";
  } else if (f) {
    state_ = State::kUnreadable;
    why_ = f.err == EFBIG ? "larger than the size limit of 64 MiB" : reason("cannot be read", f.err);
  }
  if (f || state_ != State::kSound) return;
  text_ = IniText::parse(bytes);
  if (text_.damaged()) state_ = State::kDamaged;
}

// ---------------------------------------------------------------- IniUpdate

IniUpdate::IniUpdate(std::string path, std::chrono::milliseconds wait) : IniFile(std::move(path), Deferred{}) {
  const Found found = follow(path_);
  if (found.state != State::kNotAFile) {
    // The lock is on the folder the file is written in; the file is read
    // once it is held.
    lock_.reset(::open(folderOf(found.file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (lock_.ok() && ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // Storage without locks: no other copy can hold one either.
        static bool told = false;
        if (!told) say(reason("the folder cannot be locked, so saves go ahead without the lock", errno));
        told = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        busy_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  read();
  keepAside_ = damaged();
}

IniUpdate::~IniUpdate() {
  if (dirty_ && !tried_) say("changes were never written");
}

bool IniUpdate::setNumber(std::string_view section, std::string_view key, int64_t value) {
  const size_t before = text_.changes();
  if (!text_.setNumber(section, key, value)) return false;
  dirty_ = dirty_ || text_.changes() != before;
  return true;
}

bool IniUpdate::fail(const std::string& what) {
  say("not saved: " + what);
  return false;
}

bool IniUpdate::commit() {
  if (!dirty_) return true;
  tried_ = true;
  if (busy_) return fail("another copy of the game holds the folder's lock");
  if (leftAlone()) return fail(why_ + "; the file is left as it is");

  const std::string out = text_.serialize();
  {
    const IniText back = IniText::parse(out);
    if (back.damaged() || back.entries() != text_.entries()) return fail("the text would not read back");
  }
  const char* const untouched = state_ == State::kMissing ? "; no file was made" : "; the old file is left as it was";
  // Beside the file itself: where a link leads, the link stays as it is.
  const Fd folder(ioCall("open folder", [&] {
    return ::open(folderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }));
  if (!folder.ok()) return fail(reason("cannot open the folder", errno) + untouched);
  const std::string name = nameOf(file_);
  if (keepAside_ && state_ != State::kMissing) {
    if (const Failure f = keepFileAside(folder.get(), name))
      return fail("cannot keep the old file aside (" + f.text() + ")" + untouched);
  }
  const Failure f = writeReplacing(folder.get(), name, out);
  if (f && !f.done) return fail("cannot write the new file (" + f.text() + ")" + untouched);
  dirty_ = false;
  keepAside_ = false;
  state_ = State::kSound;
  if (f) {
    say("saved, but " + f.text() + " failed: the save may not survive a power loss");
    return false;
  }
  return true;
}

}  // namespace plat
