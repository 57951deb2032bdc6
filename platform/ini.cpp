#include "platform/ini.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plat {

struct IniFile::Impl {
  CSimpleIniA ini{false, false, false};
  Impl() { ini.SetSpaces(false); }
};

IniFile::IniFile(std::string path) : impl_(std::make_unique<Impl>()), path_(std::move(path)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buf;
  if (!in || !(buf << in.rdbuf())) {
    // An empty file also lands here (nothing to copy); that is no fault.
    unreadable_ = std::filesystem::file_size(path_, ec) != 0;
    return;
  }
  const std::string text = buf.str();
  if (text.find('\0') != std::string::npos || impl_->ini.LoadData(text) < 0) {
    impl_->ini.Reset();
    unreadable_ = true;
  }
}

IniFile::~IniFile() = default;

bool IniFile::has(const std::string& section, const std::string& key) const {
  return impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

double IniFile::readReal(const std::string& section, const std::string& key, double def) const {
  const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!v) return def;
  const char* p = v;
  while (*p == ' ' || *p == '\t' || *p == '"') ++p;
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(p, &end);
  if (end == p || errno == ERANGE || !std::isfinite(d)) return def;
  while (*end == ' ' || *end == '\t' || *end == '"' || *end == '\r') ++end;
  return *end == '\0' ? d : def;
}

void IniFile::writeReal(const std::string& section, const std::string& key, double value) {
  char text[64];
  if (std::floor(value) == value && std::fabs(value) < 9e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.17g", value);
  const char* old = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (old && std::string(old) == text) return;
  impl_->ini.SetValue(section.c_str(), key.c_str(), text);
  dirty_ = true;
}

bool IniFile::close() {
  if (!dirty_) return true;
  std::string text;
  if (impl_->ini.Save(text, false) < 0) return false;
  const std::string tmp = path_ + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace plat
