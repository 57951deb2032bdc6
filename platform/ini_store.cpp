// The ini store's file handling: finding the file (through the player's own
// links), the folder's lock, reading, keeping a damaged file aside, and the
// write that a crash cannot leave half done.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "platform/files.h"
#include "platform/ini.h"

namespace plat {

namespace {

// --- the file-system calls of a commit, behind the test seam

std::function<int(const char*)>& ioHook() {
  static std::function<int(const char*)> hook;
  return hook;
}

template <class F>
auto io(const char* call, F f) -> decltype(f()) {
  if (ioHook()) {
    if (const int err = ioHook()(call)) {
      errno = err;
      return -1;
    }
  }
  decltype(f()) r;
  do r = f();
  while (r < 0 && errno == EINTR);
  return r;
}

// One line per file and run on standard error; never a value.
void logOnce(const std::string& path, const std::string& what) {
  static std::set<std::string> logged;
  if (logged.insert(path).second) std::fprintf(stderr, "ini store: %s: %s\n", path.c_str(), what.c_str());
}

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Where a path leads: the regular file it names, directly or through links
// that the player owns, each in a folder that nobody else can write. A link
// that anyone else could have placed or changed is never followed, so the
// game cannot be made to read or replace a file somewhere else.
struct Found {
  std::string file;
  IniStore::State state = IniStore::State::kSound;  // kSound: a regular file
  const char* why = nullptr;                        // why it is not followed
};

Found follow(const std::string& path) {
  constexpr int kMaxLinks = 40;
  Found f{path};
  for (int links = 0;; ++links) {
    struct stat st;
    if (::lstat(f.file.c_str(), &st) != 0) {
      const int err = errno;
      if (links == 0) {
        f.state = err == ENOENT ? IniStore::State::kMissing : IniStore::State::kUnreadable;
      } else {
        f.state = IniStore::State::kNotAFile;
        f.why = err == ENOENT || err == ENOTDIR ? "a link that leads to no file"
                : err == ELOOP                  ? "a loop of links"
                                                : "a link to a file that cannot be reached";
      }
      return f;
    }
    if (S_ISREG(st.st_mode)) return f;
    f.state = IniStore::State::kNotAFile;
    if (!S_ISLNK(st.st_mode)) {
      f.why = links == 0 ? "not a regular file" : "a link to something that is not a regular file";
      return f;
    }
    if (links == kMaxLinks) {
      f.why = "a loop of links";
      return f;
    }
    if (st.st_uid != ::geteuid()) {
      f.why = "a link that another user owns";
      return f;
    }
    const std::string folder = folderOf(f.file);
    struct stat fs;
    if (::stat(folder.c_str(), &fs) != 0 || (fs.st_mode & (S_IWGRP | S_IWOTH))) {
      f.why = "a link in a folder that others can write";
      return f;
    }
    char to[PATH_MAX];
    const ssize_t n = ::readlink(f.file.c_str(), to, sizeof to);
    if (n <= 0 || static_cast<size_t>(n) == sizeof to) {
      f.why = "a link that cannot be read";
      return f;
    }
    f.file = to[0] == '/' ? std::string(to, static_cast<size_t>(n))
                          : folder + "/" + std::string(to, static_cast<size_t>(n));
    f.state = IniStore::State::kSound;
  }
}

// Both names in the folder are regular files with the same bytes.
bool sameBytes(int folder, const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::fstatat(folder, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstatat(folder, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sa.st_mode) ||
      !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
    return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  const Fd fa(::openat(folder, a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const Fd fb(::openat(folder, b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fa.fd < 0 || fb.fd < 0) return false;
  char ba[8192], bb[8192];
  for (;;) {
    const ssize_t ra = ::read(fa.fd, ba, sizeof ba);
    if (ra < 0) return false;
    size_t got = 0;
    while (got < static_cast<size_t>(ra)) {
      const ssize_t rb = ::read(fb.fd, bb + got, static_cast<size_t>(ra) - got);
      if (rb <= 0) return false;
      got += static_cast<size_t>(rb);
    }
    if (ra == 0) return ::read(fb.fd, bb, 1) == 0;
    if (std::memcmp(ba, bb, static_cast<size_t>(ra)) != 0) return false;
  }
}

struct Failure {
  const char* step = nullptr;  // nullptr: it worked
  int err = 0;
};

// Copies the file's bytes to a new file `to` beside it, created exclusively
// and synced; a failed copy is removed.
Failure copyFile(int folder, const std::string& from, const std::string& to) {
  const Fd src(io("copy open", [&] {
    return ::openat(folder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }));
  struct stat st;
  if (src.fd < 0 || ::fstat(src.fd, &st) != 0) return {"copy the old file", errno};
  Fd dst(io("copy create", [&] {
    return ::openat(folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
  }));
  if (dst.fd < 0) return {"copy the old file", errno};
  Failure f;
  char buf[65536];
  for (;;) {
    const ssize_t r = io("copy read", [&] { return ::read(src.fd, buf, sizeof buf); });
    if (r < 0) {
      f = {"copy the old file", errno};
      break;
    }
    if (r == 0) break;
    if (io("copy write", [&] {
          errno = 0;
          return writeAll(dst.fd, buf, static_cast<size_t>(r)) ? 0 : -1;
        }) != 0) {
      f = {"copy the old file", errno ? errno : EIO};
      break;
    }
  }
  if (!f.step && io("copy fsync", [&] { return ::fsync(dst.fd); }) != 0) f = {"copy the old file", errno};
  if (f.step) ::unlinkat(folder, to.c_str(), 0);
  return f;
}

// Renames `from` to `to` unless `to` exists (EEXIST). Where the storage
// cannot refuse a name that exists in the rename itself, the name is looked
// at first: the folder's lock keeps other saves out in between.
int renameNoReplace(int folder, const std::string& from, const std::string& to) {
  return io("copy rename", [&] {
    const int r = ::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
    if (r == 0 || (errno != EINVAL && errno != ENOSYS)) return r;
    struct stat st;
    if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return -1;
    }
    return ::renameat(folder, from.c_str(), folder, to.c_str());
  });
}

// Storage that has no hard links (FAT and exFAT cards, some network and
// phone storage) refuses them with one of these.
bool linksRefused(int err) {
  return err == EPERM || err == EXDEV || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK;
}

// Keeps the file `name` under "NAME.bad", "NAME.bad2", ... (never over an
// earlier one) unless one of those holds its bytes already: a hard link, or
// where the storage refuses hard links a copy, made whole under a temporary
// name first so that a crash never leaves half a copy under a kept name.
Failure keepFileAside(int folder, const std::string& name) {
  constexpr int kNames = 1000;
  struct Copy {
    int folder;
    std::string name;  // the copy under its temporary name, while there is one
    ~Copy() {
      if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
    }
  } copy{folder, {}};
  int n = 1;
  for (int tries = 0; n <= kNames && tries < 2 * kNames; ++tries) {
    const std::string aside = name + ".bad" + (n > 1 ? std::to_string(n) : std::string());
    struct stat st;
    if (::fstatat(folder, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (sameBytes(folder, name, aside)) return {};  // kept aside already
      ++n;
      continue;
    }
    int r = io("link", [&] { return ::linkat(folder, name.c_str(), folder, aside.c_str(), 0); });
    if (r != 0 && linksRefused(errno)) {
      if (copy.name.empty()) {
        const std::string tmp = tempNameFor(name);
        const Failure f = copyFile(folder, name, tmp);
        if (f.step) return f;
        copy.name = tmp;
      }
      r = renameNoReplace(folder, copy.name, aside);
      if (r == 0) copy.name.clear();
    }
    if (r == 0) {
      if (io("fsync folder", [&] { return ::fsync(folder); }) != 0) return {"fsync folder", errno};
      return {};
    }
    if (errno != EEXIST) return {"keep the old file aside", errno};
    // Taken meanwhile: look at the same name again.
  }
  return {"keep the old file aside", EEXIST};
}

// Temporary files of earlier saves of `name`, which a killed process left.
void removeStaleTemps(int folder, const std::string& name) {
  const int own = ::dup(folder);
  DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!d) {
    if (own >= 0) ::close(own);
    return;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d))
    if (isTempNameFor(name, e->d_name)) ::unlinkat(folder, e->d_name, 0);
  ::closedir(d);
}

}  // namespace

void setIniIoHook(std::function<int(const char* call)> hook) { ioHook() = std::move(hook); }

IniStore::IniStore(std::string path, Mode mode) : path_(std::move(path)) {
  Found found = follow(path_);
  if (mode == Mode::kUpdate && found.state != State::kNotAFile) {
    // The lock is on the folder the file is written in; the file is looked
    // at again once it is held, as another copy's save may have made it.
    lockFolder(folderOf(found.file));
    found = follow(path_);
  }
  file_ = found.file;
  state_ = found.state;
  if (state_ == State::kNotAFile) {
    refused_ = found.why;
    logOnce(path_, std::string(refused_) + ": not read, and never replaced");
    return;
  }
  if (state_ == State::kSound) read();
  keepAside_ = damaged();
}

void IniStore::lockFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return;  // no folder: the commit says so
  // Another copy holds it only for a save; one that holds it far longer is
  // stuck, and this save goes ahead without it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    if (::flock(dir.fd, LOCK_EX | LOCK_NB) == 0) {
      std::swap(lock_, dir.fd);
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      logOnce(path_, std::string("the folder cannot be locked (") + std::strerror(errno) + "); saving without the lock");
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      logOnce(path_, "another copy of the game holds the folder's lock; saving without it");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void IniStore::read() {
  // The file was a regular file a moment ago; O_NOFOLLOW and the checks
  // below catch one that a link or a FIFO has taken the place of since.
  const Fd f(::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
    state_ = errno == ELOOP ? State::kNotAFile : errno == ENOENT ? State::kMissing : State::kUnreadable;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    state_ = State::kNotAFile;
    return;
  }
  if (static_cast<uint64_t>(st.st_size) > kReadLimit) {
    state_ = State::kUnreadable;
    return;
  }
  std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    const ssize_t r = ::read(f.fd, &bytes[got], bytes.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      state_ = State::kUnreadable;
      return;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
    if (got > kReadLimit) {
      state_ = State::kUnreadable;  // it grew past the limit while being read
      return;
    }
    if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kReadLimit + 1));
  }
  bytes.resize(got);
  text_ = IniText::parse(bytes);
  if (text_.damaged()) state_ = State::kDamaged;
}

IniStore::~IniStore() {
  if (dirty_) logOnce(path_, "changes were never written");
  if (lock_ >= 0) ::close(lock_);  // and with it the lock
}

bool IniStore::setNumber(std::string_view section, std::string_view key, int64_t value) {
  const auto old = text_.value(section, key);
  const std::string before(old.value_or(""));
  if (!text_.setNumber(section, key, value)) return false;
  if (!old || *text_.value(section, key) != before) dirty_ = true;
  return true;
}

bool IniStore::fail(const char* step, int err) {
  std::string what = "could not write (";
  what += step;
  if (err) what.append(": ").append(std::strerror(err));
  struct stat st;
  what += ::lstat(file_.c_str(), &st) == 0 ? "); the old file is left as it was" : "); no file was made";
  logOnce(path_, what);
  return false;
}

bool IniStore::commit() {
  if (!dirty_) return true;
  if (state_ == State::kNotAFile) return fail(refused_ ? refused_ : "not a regular file", 0);

  const std::string out = text_.serialize();
  {
    const IniText back = IniText::parse(out);
    if (back.damaged() || back.entries() != text_.entries()) return fail("the text would not read back", 0);
  }

  // Beside the file itself: where a link leads, the link stays as it is.
  const std::string dir = folderOf(file_);
  const std::string name = nameOf(file_);
  const Fd folder(io("open folder", [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (folder.fd < 0) return fail("open folder", errno);

  struct stat st;
  const bool exists = ::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return fail("look at the file", errno);
  if (exists && !S_ISREG(st.st_mode)) return fail("not a regular file", 0);

  // Under the lock no other save is under way, so every temporary file of
  // this name is a leftover.
  if (lock_ >= 0) removeStaleTemps(folder.fd, name);

  if (keepAside_ && exists) {
    const Failure f = keepFileAside(folder.fd, name);
    if (f.step) return fail(f.step, f.err);
  }

  std::string tmp;
  Fd f(io("open", [&] { return openTempBeside(folder.fd, name, O_RDWR, exists ? 0600 : 0666, &tmp); }));
  if (f.fd < 0) return fail("create a temporary file", errno);
  // From here on a failure removes the temporary file again.
  struct Remove {
    int dir;
    const std::string& name;
    bool keep = false;
    ~Remove() {
      if (!keep) ::unlinkat(dir, name.c_str(), 0);
    }
  } remove{folder.fd, tmp};

  if (exists && io("fchmod", [&] { return ::fchmod(f.fd, st.st_mode & 0777); }) != 0)
    return fail("fchmod", errno);
  for (size_t done = 0; done < out.size();) {
    const ssize_t w = io("write", [&] { return ::write(f.fd, out.data() + done, out.size() - done); });
    if (w <= 0) return fail("write", w < 0 ? errno : EIO);
    done += static_cast<size_t>(w);
  }
  if (io("fsync", [&] { return ::fsync(f.fd); }) != 0) return fail("fsync", errno);
  std::string back(out.size() + 1, '\0');
  size_t got = 0;
  while (got < back.size()) {
    const ssize_t r =
        io("read back", [&] { return ::pread(f.fd, &back[got], back.size() - got, static_cast<off_t>(got)); });
    if (r < 0) return fail("read back", errno);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  if (got != out.size() || back.compare(0, got, out) != 0) return fail("read back", EIO);
  // close() is never retried: the descriptor is gone whatever it returns.
  int closeErr = io("close", [] { return 0; }) != 0 ? errno : 0;
  if (::close(f.fd) != 0 && !closeErr) closeErr = errno;
  f.fd = -1;
  if (closeErr) return fail("close", closeErr);
  if (io("rename", [&] { return ::renameat(folder.fd, tmp.c_str(), folder.fd, name.c_str()); }) != 0)
    return fail("rename", errno);
  remove.keep = true;
  // The new file stands; what is left is making the rename durable.
  dirty_ = false;
  keepAside_ = false;
  state_ = State::kSound;
  if (io("fsync folder", [&] { return ::fsync(folder.fd); }) != 0) {
    logOnce(path_, std::string("written, but the folder could not be synced: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace plat
