/*
 * Turns the sprite manifest into a table that answers by id or by name. load() reads the whole
 * file first, then takes it line by line, checks each sprite's numbers and appends it, stopping at
 * the first bad line. Sprites accepted before that line stay in the table.
 */
#include "platform/assets.h"

#include <sstream>

#include "platform/regular_file.h"

namespace plat {

namespace {
// Far more than a table of every sprite a game could have.
constexpr uint64_t kMaxManifestBytes = 1 << 20;

// What is wrong with a sprite's numbers, or "" when they fit a picture.
std::string outOfBounds(const SpriteInfo& s) {
  const std::string most = std::to_string(kMaxPictureSide);
  // Tested first, because the next check divides by frames.
  if (s.frames < 1 || s.width < 1 || s.height < 1) return "frames, width and height must be 1 or more";
  // Dividing keeps frames * width from overflowing. With 3 frames the limit is 8192 / 3 = 2730, so
  // a width of 2731 (8193 pixels in all) is refused.
  if (s.width > kMaxPictureSide / s.frames)
    return std::to_string(s.frames) + " frames of " + std::to_string(s.width) +
           " pixels make a picture wider than " + most + " pixels";
  if (s.height > kMaxPictureSide) return "a picture higher than " + most + " pixels";
  if (s.xorigin < -kMaxPictureSide || s.xorigin > kMaxPictureSide || s.yorigin < -kMaxPictureSide ||
      s.yorigin > kMaxPictureSide)
    return "an origin more than " + most + " pixels from the picture";
  return "";
}
}  // namespace

bool SpriteTable::load(const std::string& manifestPath, std::string* error) {
  std::string text, why;
  if (!readRegularFile(manifestPath, kMaxManifestBytes, &text, &why)) {
    if (error) *error = "cannot read " + manifestPath + ": " + why;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    SpriteInfo s;
    if (!(ls >> s.name)) continue;
    const std::string at = manifestPath + ":" + std::to_string(lineNo) + ": ";
    std::string extra;
    // A trailing word fails too, which also catches a fraction in the last number: 4.5 is read as
    // 4, and .5 is left over.
    if (!(ls >> s.frames >> s.width >> s.height >> s.xorigin >> s.yorigin) || (ls >> extra)) {
      if (error) *error = at + "malformed sprite line (name, then frames, width, height and origin as whole numbers)";
      return false;
    }
    const std::string bad = outOfBounds(s);
    if (!bad.empty()) {
      if (error) *error = at + "sprite " + s.name + ": " + bad;
      return false;
    }
    if (byName_.count(s.name)) {
      if (error) *error = at + "duplicate sprite " + s.name;
      return false;
    }
    // The id is the index the sprite is about to take, so this comes before the push.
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
