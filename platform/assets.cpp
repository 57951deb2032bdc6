/*
 * Reads the manifest into a list of sprites plus a name index, where a sprite's id is its position
 * in the list. Loading stops at the first bad line, and sprites read before it stay in the table.
 */
#include "platform/assets.h"

#include <fstream>
#include <sstream>

namespace plat {

bool SpriteTable::load(const std::string& manifestPath, std::string* error) {
  std::ifstream in(manifestPath);
  if (!in) {
    if (error) *error = "cannot open " + manifestPath;
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    SpriteInfo s;
    if (!(ls >> s.name)) continue;
    std::string extra;
    // Reading a further word must fail: "gem 1 64 64 32 32 9" is refused for its seventh field.
    if (!(ls >> s.frames >> s.width >> s.height >> s.xorigin >> s.yorigin) || (ls >> extra) ||
        s.frames < 1 || s.width < 1 || s.height < 1) {
      if (error) *error = manifestPath + ":" + std::to_string(lineNo) + ": malformed sprite line";
      return false;
    }
    if (byName_.count(s.name)) {
      if (error) *error = manifestPath + ":" + std::to_string(lineNo) + ": duplicate sprite " + s.name;
      return false;
    }
    // Taken before the push, the size is the new sprite's index: 0 for the first.
    byName_[s.name] = static_cast<SpriteId>(sprites_.size());
    sprites_.push_back(s);
  }
  return true;
}

SpriteId SpriteTable::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? kNoSprite : it->second;
}

}  // namespace plat
