#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace plat {

namespace {

std::function<int(const char*)>& ioHook() {
  static std::function<int(const char*)> hook;
  return hook;
}

// "NAME.tmpPID-N": new for every call in this process.
std::string newTempName(std::string_view name) {
  static std::atomic<unsigned> serial{0};
  return std::string(name) + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

// Temporary files of `name` whose writer is gone, as a process killed while
// it wrote leaves them; those of another running copy of the game stay. This
// process writes one name at a time, so a name of its own is a leftover of
// an earlier process that had the same number.
void removeStaleTemps(int folder, const std::string& name) {
  const auto writerGone = [&](std::string_view candidate) {
    if (candidate.substr(0, name.size()) != name || candidate.substr(name.size(), 4) != ".tmp") return false;
    const std::string_view rest = candidate.substr(name.size() + 4);
    const size_t dash = rest.find('-');
    if (dash == 0 || dash > 9 || dash + 1 >= rest.size() || rest.find_first_not_of("0123456789", dash + 1) != std::string_view::npos ||
        rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    return pid == ::getpid() || pid == 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
  };
  const int own = ::dup(folder);
  DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!d) {
    if (own >= 0) ::close(own);
    return;
  }
  while (const dirent* e = ::readdir(d))
    if (writerGone(e->d_name)) ::unlinkat(folder, e->d_name, 0);
  ::closedir(d);
}

// A new temporary file beside `name`, made exclusively with `mode` (under
// the umask); removed when the guard goes unless it was renamed.
struct TempFile {
  int folder;
  std::string name;
  Fd fd;
  bool renamed = false;
  TempFile(int dir, const std::string& beside, unsigned mode) : folder(dir) {
    // A name taken can only be a leftover of an earlier process of this number.
    for (int attempt = 0; attempt < 100 && !fd.ok(); ++attempt) {
      name = newTempName(beside);
      fd.reset(ioCall("open", [&] {
        return ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      }));
      if (!fd.ok() && errno != EEXIST) break;
    }
    if (!fd.ok()) renamed = true;  // none made: nothing to remove
  }
  ~TempFile() {
    fd.close();
    if (!renamed) ::unlinkat(folder, name.c_str(), 0);
  }
};

}  // namespace

void setIoHook(std::function<int(const char* call)> hook) { ioHook() = std::move(hook); }

int ioCall(const char* call, const std::function<int()>& f) {
  if (ioHook()) {
    if (const int err = ioHook()(call)) {
      errno = err;
      return -1;
    }
  }
  int r;
  do r = f();
  while (r < 0 && errno == EINTR);
  return r;
}

int Fd::close() {
  if (fd_ < 0) return 0;
  // close() is never retried: the descriptor is gone whatever it returns.
  const int r = ::close(fd_);
  fd_ = -1;
  return r == 0 ? 0 : errno;
}

std::string Failure::text() const {
  std::string t = step ? step : "";
  if (err) t.append(": ").append(std::strerror(err));
  return t;
}

Failure readAll(int fd, size_t limit, std::string* out) {
  out->clear();
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= limit)
    out->reserve(static_cast<size_t>(st.st_size) + 1);
  char buf[65536];
  for (;;) {
    const int r = ioCall("read", [&] { return static_cast<int>(::read(fd, buf, sizeof buf)); });
    if (r < 0) return {"read", errno};
    if (r == 0) return {};
    if (out->size() + static_cast<size_t>(r) > limit) return {"read", EFBIG};
    out->append(buf, static_cast<size_t>(r));
  }
}

Failure writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t chunk = std::min<size_t>(bytes.size(), size_t{1} << 30);
    const int w = ioCall("write", [&] { return static_cast<int>(::write(fd, bytes.data(), chunk)); });
    if (w < 0) return {"write", errno};
    if (w == 0) return {"write", EIO};
    bytes.remove_prefix(static_cast<size_t>(w));
  }
  return {};
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Failure writeReplacing(int folder, const std::string& name, std::string_view bytes, unsigned mode) {
  if (bytes.size() > kFileLimit) return {"the new file would pass the size limit of 64 MiB", 0};
  struct stat st;
  const bool exists = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return {"look at the file", errno};
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return {"not a regular file", 0};

  removeStaleTemps(folder, name);
  const bool keepMode = exists && S_ISREG(st.st_mode);
  TempFile tmp(folder, name, keepMode ? 0600 : mode);
  if (!tmp.fd.ok()) return {"create a temporary file", errno};
  if (keepMode && ioCall("fchmod", [&] { return ::fchmod(tmp.fd.get(), st.st_mode & 0777); }) != 0)
    return {"fchmod", errno};
  if (const Failure f = writeAll(tmp.fd.get(), bytes)) return f;
  if (ioCall("fsync", [&] { return ::fsync(tmp.fd.get()); }) != 0) return {"fsync", errno};
  // What the storage holds now is what was meant.
  std::string back;
  if (::lseek(tmp.fd.get(), 0, SEEK_SET) != 0) return {"read back", errno};
  if (const Failure f = readAll(tmp.fd.get(), bytes.size(), &back)) return {"read back", f.err};
  if (back != bytes) return {"read back", EIO};
  if (ioCall("close", [&] { return (errno = tmp.fd.close()) ? -1 : 0; }) != 0) return {"close", errno};
  if (ioCall("rename", [&] { return ::renameat(folder, tmp.name.c_str(), folder, name.c_str()); }) != 0)
    return {"rename", errno};
  tmp.renamed = true;
  if (ioCall("fsync folder", [&] { return ::fsync(folder); }) != 0)
    return {"sync the folder", errno, true};
  return {};
}

Failure writeReplacing(const std::string& path, std::string_view bytes) {
  const Fd folder(ioCall("open folder", [&] {
    return ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }));
  if (!folder.ok()) return {"open the folder", errno};
  return writeReplacing(folder.get(), nameOf(path), bytes);
}

}  // namespace plat
