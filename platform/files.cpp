#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace plat {

namespace {

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string tempNameFor(std::string_view name) {
  static std::atomic<unsigned> serial{0};
  std::string tmp(name);
  tmp.append(".tmp").append(std::to_string(::getpid())).append(1, '-').append(std::to_string(serial++));
  return tmp;
}

bool isTempNameFor(std::string_view name, std::string_view candidate) {
  if (candidate.size() <= name.size() + 4 || candidate.substr(0, name.size()) != name ||
      candidate.substr(name.size(), 4) != ".tmp")
    return false;
  const std::string_view rest = candidate.substr(name.size() + 4);
  const size_t dash = rest.find('-');
  return dash != std::string_view::npos && allDigits(rest.substr(0, dash)) && allDigits(rest.substr(dash + 1));
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int openTempBeside(int folder, std::string_view name, int flags, unsigned mode, std::string* tmp) {
  int fd = -1;
  // The names are new for every call; one taken can only be a leftover of
  // an earlier process of the same number.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *tmp = tempNameFor(name);
    fd = ::openat(folder, tmp->c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

bool writeAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t w = ::write(fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    size -= static_cast<size_t>(w);
  }
  return true;
}

bool writeReplacing(const std::string& path, const std::function<bool(int fd)>& write) {
  const std::string name = nameOf(path);
  const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  std::string tmp;
  const int fd = openTempBeside(folder, name, O_WRONLY, 0666, &tmp);
  bool ok = fd >= 0 && write(fd);
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (fd >= 0 && !(ok && ::renameat(folder, tmp.c_str(), folder, name.c_str()) == 0)) {
    ::unlinkat(folder, tmp.c_str(), 0);
    ok = false;
  }
  ::close(folder);
  return ok;
}

}  // namespace plat
