/*
 * Opens and reads regular files through raw descriptors, and puts failures into short phrases for
 * the caller. openRegularFile() tests the descriptor it has opened, not the path, so the file
 * checked is the file read. readRegularFile() builds on it, while readAt() works on a descriptor
 * the caller already holds.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace plat {

namespace {

std::string openFailure(int err) {
  switch (err) {
    case ENOENT: return "no such file";
    case ELOOP: return "a symbolic link that leads round in a loop";
    case EACCES: return "no permission to read it or to enter a folder on its way";
    case ENOTDIR: return "a folder on its way is not a folder";
    default: return std::strerror(err);
  }
}

}  // namespace

std::string kindOfFile(unsigned mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  // openRegularFile() never reports this one, since its open() follows links to their target.
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "of an unknown kind";
}

bool readAt(int fd, uint64_t at, void* out, size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    // pread may return fewer bytes than asked, so the loop carries on from where it stopped; the
    // descriptor's own offset never moves.
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    at += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

int openRegularFile(const std::string& path, std::string* why, bool* missing, uint64_t* bytes) {
  if (missing) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // A symbolic link whose target is gone also fails with ENOENT, and so counts as missing.
    if (missing) *missing = err == ENOENT;
    *why = openFailure(err);
    return -1;
  }
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    *why = stated ? kindOfFile(st.st_mode) + ", not a regular file" : std::strerror(errno);
    ::close(fd);
    return -1;
  }
  // A regular file never blocks; reads from here on are ordinary ones.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (bytes) *bytes = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool readRegularFile(const std::string& path, uint64_t limit, std::string* text, std::string* why) {
  uint64_t size = 0;
  const Fd fd(openRegularFile(path, why, nullptr, &size));
  if (!fd.ok()) return false;
  // A file already over the limit is refused unread, while one of exactly the limit goes on.
  // readAll() is given the limit too, because the file may grow after its size was taken.
  const Failure failed = size > limit ? Failure{"read", EFBIG} : readAll(fd.get(), static_cast<size_t>(limit), text);
  if (failed) *why = failed.err == EFBIG ? "larger than " + std::to_string(limit) + " bytes" : failed.text();
  return !failed;
}

}  // namespace plat
