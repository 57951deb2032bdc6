#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// The largest file the game reads or writes: far above any real progress,
// small enough to hold whole in memory.
constexpr size_t kFileLimit = size_t{64} << 20;

// Test seam: called before each file-system call of the store and the
// writer with the call's name ("open", "read", "write", "fsync", "rename",
// ...); a non-zero result makes the call fail with that errno. ioCall runs a
// call behind it, again while it fails with EINTR.
void setIoHook(std::function<int(const char* call)> hook);
int ioCall(const char* call, const std::function<int()>& f);

// One open descriptor, closed when the guard goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Holds `fd` from now on, closing the one held before.
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  // Closes it now; the close's errno, or 0.
  int close();

 private:
  int fd_ = -1;
};

// A step that failed and why; no step: it worked.
struct Failure {
  const char* step = nullptr;
  int err = 0;         // errno, or 0 when the step says it all
  bool done = false;   // the new file stands all the same (its folder's sync failed)
  explicit operator bool() const { return step != nullptr; }
  // "STEP: REASON"
  std::string text() const;
};

// Reads the open file whole from its offset, failing with EFBIG past
// `limit` bytes; writes every byte.
Failure readAll(int fd, size_t limit, std::string* out);
Failure writeAll(int fd, std::string_view bytes);

// A path's folder ("." for a bare name) and its file's own name.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Writes `bytes` as the file `name` in the open folder so that a crash
// leaves the old file or the new one, whole: a temporary file of a new name
// is created beside it exclusively, written, synced, read back and
// compared, renamed over the name, and the folder synced. A regular file
// there keeps its mode; a link there is replaced, never written through;
// anything else (a folder, a FIFO, a device) is never replaced. A new file
// gets `mode` under the umask. Temporary files of the name that a process
// now gone left are removed first. On a failure the old file is as it was.
Failure writeReplacing(int folder, const std::string& name, std::string_view bytes, unsigned mode = 0666);
// The same for a path.
Failure writeReplacing(const std::string& path, std::string_view bytes);

}  // namespace plat
