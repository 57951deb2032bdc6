#include "fuzz/ini_check.h"

#include <fstream>
#include <string_view>

#include "board/globals.h"
#include "platform/ini.h"
#include "screens/progress.h"

namespace fuzzcheck {

namespace {

bool sameNumber(const plat::Number& a, const plat::Number& b) {
  return a.kind == b.kind && a.value == b.value;
}

}  // namespace

std::string checkInput(const uint8_t* data, size_t size, const std::string& dir) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // What the reader takes survives a write and a second read unchanged.
  plat::IniText doc = plat::IniText::parse(bytes);
  const plat::IniText back = plat::IniText::parse(doc.serialize());
  if (back.damaged()) return "the written text reads as damaged";
  if (back.entries() != doc.entries()) return "the written text reads back other keys";

  // Numbers set read back exactly, next to whatever the input held.
  const int64_t v = INT64_MIN + static_cast<int64_t>(size);
  for (const auto& e : doc.entries()) {
    if (!plat::IniText::validName(e.section) || !plat::IniText::validName(e.key)) continue;
    const std::string section(e.section), key(e.key);
    if (!doc.setNumber(section, key, v)) return "a valid name was refused";
    if (!sameNumber(doc.number(section, key), {plat::Number::kWhole, v})) return "a number did not read back";
    break;
  }
  if (!doc.setNumber("fuzz", "key", INT64_MAX)) return "a valid name was refused";
  const plat::IniText again = plat::IniText::parse(doc.serialize());
  if (again.damaged() || again.entries() != doc.entries()) return "a changed text reads back other keys";
  if (!sameNumber(again.number("fuzz", "key"), {plat::Number::kWhole, INT64_MAX}))
    return "a number did not read back";

  // A whole number's own decimal text reads as the same number.
  const plat::Number n = plat::readNumber(bytes);
  if (n.kind == plat::Number::kWhole && !sameNumber(plat::readNumber(std::to_string(n.value)), n))
    return "a whole number's text reads as another number";

  // The progress loader, on the input as both files.
  for (const char* name : {"savegame.sav", "scores.ini"}) {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Globals g;
  loadprogress(g, dir);
  if (g.level < 0) return "the record loaded below 0";
  for (const auto& [level, score] : g.keepscore.entries())
    if (level < 1 || level > g.level) return "a best score loaded outside 1 to the record";
  return "";
}

}  // namespace fuzzcheck
