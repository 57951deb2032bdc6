/*
 * Fixtures for tests that need real files: a scratch folder that lives as long as its object, and
 * a reader that strips a checked file down to its body.
 */
#include "tests/support.h"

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
  // Searching from size - 2 skips the final newline, so "H\na=1\nC\n" finds the one after a=1 and
  // yields "a=1\n".
  const size_t check = text.rfind('\n', text.size() - 2);
  return text.substr(header + 1, check + 1 - (header + 1));
}

std::string assetDir() { return GAME_ASSET_DIR; }

}  // namespace testing_support
