#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

using SpriteId = int;
using SoundId = int;
constexpr SpriteId kNoSprite = -1;
constexpr SoundId kNoSound = -1;

// The most pixels a sprite's picture (all its frames side by side) may have
// on a side; an origin lies at most this far from the picture's corner.
constexpr int kMaxPictureSide = 8192;

struct SpriteInfo {
  std::string name;
  int frames = 1;
  int width = 0;
  int height = 0;
  int xorigin = 0;
  int yorigin = 0;
};

// The sprite table, read from the manifest (one line per sprite:
// "name frames width height xorigin yorigin"). Both back ends share it, so
// sizes and origins are known without decoding any picture.
class SpriteTable {
 public:
  // Reads the manifest; returns false and sets error (naming the file, and
  // the line where one is at fault) when it is not a regular file that can
  // be read, or a line is malformed or gives a picture larger than
  // kMaxPictureSide on a side.
  bool load(const std::string& manifestPath, std::string* error);
  SpriteId find(const std::string& name) const;
  const SpriteInfo& info(SpriteId id) const { return sprites_[id]; }
  int size() const { return static_cast<int>(sprites_.size()); }

 private:
  std::vector<SpriteInfo> sprites_;
  std::unordered_map<std::string, SpriteId> byName_;
};

}  // namespace plat
