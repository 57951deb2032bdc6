#pragma once
#include <memory>
#include <string>

namespace plat {

// A key-value file in ini form. Opening reads the whole file (a missing,
// empty or unreadable one reads as having no keys); every section and key
// is kept, known or not. close() writes back only when something changed,
// through a temporary file that is flushed and renamed over the old one.
class IniFile {
 public:
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // The number stored under section/key, or def when the key is missing or
  // its value is not a number.
  double readReal(const std::string& section, const std::string& key, double def) const;
  bool has(const std::string& section, const std::string& key) const;
  void writeReal(const std::string& section, const std::string& key, double value);
  // True when the file existed but could not be read as ini text.
  bool unreadable() const { return unreadable_; }
  // Writes back if changed; true on success or when nothing had to be written.
  bool close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  bool dirty_ = false;
  bool unreadable_ = false;
};

}  // namespace plat
