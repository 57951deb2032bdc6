#include "platform/ini.h"

#include <zlib.h>

#include <charconv>
#include <initializer_list>
#include <cstdio>

namespace plat {

namespace {

constexpr std::string_view kHeader =
    "; checked file: the last line holds the length and checksum of all before it";
constexpr std::string_view kCheckPrefix = "; check ";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

uint32_t crcOf(std::string_view bytes) {
  uLong c = ::crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call; a file here is at most kFileLimit.
  c = ::crc32(c, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return static_cast<uint32_t>(c);
}

std::string checkLine(std::string_view before) {
  char line[64];
  std::snprintf(line, sizeof line, "; check %zu %08x", before.size(),
                static_cast<unsigned>(crcOf(before)));
  return line;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The result views the same storage as the argument; parse needs this to turn keys and values into
// offsets by pointer subtraction.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Text the store takes: UTF-8 without control bytes (a tab aside) and
// without a byte-order mark.
bool takenText(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
      ++p;
      continue;
    }
    int more;
    unsigned cp;
    // Lead bytes C0 and C1 could only start overlong two-byte forms. Leaving them out here is why
    // the range test further down has no case for more == 1.
    if (c >= 0xC2 && c <= 0xDF) more = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) more = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) more = 3, cp = c & 0x07;
    else return false;
    // The lead byte and all its continuation bytes must lie before end, or the loop below would
    // read past the text.
    if (end - p <= more) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and the byte-order mark.
    if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF)
      return false;
    p += more + 1;
  }
  return true;
}

std::string decimal(int64_t v) {
  // The longest result, that of INT64_MIN, has 20 characters, so to_chars cannot run out of room
  // and its error code is not looked at.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// "; check LENGTH CRC" with LENGTH in decimal and CRC as 8 hex digits.
bool parseCheck(std::string_view line, size_t* length, uint32_t* crc) {
  if (line.substr(0, kCheckPrefix.size()) != kCheckPrefix) return false;
  line.remove_prefix(kCheckPrefix.size());
  const size_t space = line.find(' ');
  // For "; check 120 0a1b2c3d" the rest is 12 characters with the space at 3, which leaves exactly
  // 8 for the checksum.
  if (space == std::string_view::npos || space == 0 || line.size() - space - 1 != 8) return false;
  // from_chars stops quietly at the first character it cannot use, so both fields are checked in
  // full before it runs.
  for (size_t i = 0; i < space; ++i)
    if (!isDigit(line[i])) return false;
  for (char c : line.substr(space + 1))
    if (!isDigit(c) && !(c >= 'a' && c <= 'f')) return false;
  const auto a = std::from_chars(line.data(), line.data() + space, *length);
  const auto b = std::from_chars(line.data() + space + 1, line.data() + line.size(), *crc, 16);
  // A length too large for size_t is all digits but fails here as out of range.
  return a.ec == std::errc() && b.ec == std::errc();
}

}  // namespace

// Gathers the digits unsigned and applies the sign last, since the magnitude of INT64_MIN does not
// fit int64_t. An empty result means kNone. "-2.5" collects 2, sees a fraction, steps to 3 and
// returns kFraction with -3.
Number readNumber(std::string_view t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  const size_t digits = i;
  uint64_t magnitude = 0;
  for (; i < t.size() && isDigit(t[i]); ++i) {
    const unsigned d = static_cast<unsigned>(t[i] - '0');
    // Tests before multiplying, because unsigned overflow would wrap unnoticed.
    if (magnitude > (UINT64_MAX - d) / 10) return {};
    magnitude = magnitude * 10 + d;
  }
  // A lone sign and ".5" end here: at least one digit must stand before the point.
  if (i == digits) return {};
  bool fraction = false;
  if (i < t.size() && t[i] == '.') {
    const size_t first = ++i;
    // Only whether some digit differs from 0 matters, so "2.000" stays whole and the fraction may
    // have any length.
    for (; i < t.size() && isDigit(t[i]); ++i) fraction |= t[i] != '0';
    if (i == first) return {};
  }
  if (i != t.size()) return {};
  // The floor of a negative fraction lies one further from 0.
  if (negative && fraction) ++magnitude;
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  // Negative numbers reach one further than positive ones: -9223372036854775808 passes,
  // 9223372036854775808 does not.
  if (magnitude > kMaxPositive + (negative ? 1 : 0)) return {};
  const int64_t v = !negative                      ? static_cast<int64_t>(magnitude)
                    : magnitude == kMaxPositive + 1 ? INT64_MIN
                                                    : -static_cast<int64_t>(magnitude);
  return {fraction ? Number::kFraction : Number::kWhole, v};
}

// ---------------------------------------------------------------- IniText

namespace {

uint32_t hashOf(uint32_t section, std::string_view key) {
  const uint64_t h = std::hash<std::string_view>()(key) ^ (section * 0x9E3779B97F4A7C15ull);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

uint32_t IniText::sectionId(std::string_view name) {
  const auto it = sectionIds_.find(name);
  if (it != sectionIds_.end()) return it->second;
  const auto id = static_cast<uint32_t>(sections_.size());
  sections_.push_back({std::string(name)});
  sectionIds_.emplace(name, id);
  return id;
}

// The slot that holds the key, or the empty one where it would go; the
// hash kept in a slot passes most other keys without reading their line.
size_t IniText::slotOf(uint32_t section, std::string_view key, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.line == kNoLine ||
        (s.hash == hash && lines_[s.line].section == section && keyOf(lines_[s.line]) == key))
      return i;
  }
}

uint32_t IniText::find(std::string_view section, std::string_view key) const {
  const auto s = sectionIds_.find(section);
  if (s == sectionIds_.end() || slots_.empty()) return kNoLine;
  return slots_[slotOf(s->second, key, hashOf(s->second, key))].line;
}

// Indexes an entry line unless an earlier line already holds its key. The
// table is kept at most half full.
void IniText::index(uint32_t line) {
  if (2 * (indexed_ + 1) > slots_.size()) {
    std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.line != kNoLine) slots_[slotOf(lines_[s.line].section, keyOf(lines_[s.line]), s.hash)] = s;
  }
  Line& l = lines_[line];
  const uint32_t hash = hashOf(l.section, keyOf(l));
  Slot& slot = slots_[slotOf(l.section, keyOf(l), hash)];
  if (slot.line != kNoLine) {
    l.shadowed = true;
    return;
  }
  slot = {line, hash};
  ++indexed_;
}

uint32_t IniText::link(Line line, uint32_t after) {
  const auto at = static_cast<uint32_t>(lines_.size());
  if (after == kNoLine) after = tail_;
  line.next = after == kNoLine ? kNoLine : lines_[after].next;
  lines_.push_back(line);
  (after == kNoLine ? head_ : lines_[after].next) = at;
  if (after == tail_) tail_ = at;
  return at;
}

// A new line of the given bytes, at the end of the storage.
IniText::Line IniText::newLine(Line::Kind kind, uint32_t section, std::initializer_list<std::string_view> parts) {
  Line l;
  l.kind = kind;
  l.section = section;
  l.at = static_cast<uint32_t>(text_.size());
  for (std::string_view p : parts) text_.append(p);
  l.size = static_cast<uint32_t>(text_.size() - l.at);
  return l;
}

namespace {

// The start of the line that ends at `end`, in the text from `from` on.
size_t lineStart(std::string_view t, size_t from, size_t end) {
  if (end == from) return from;
  const size_t nl = t.rfind('\n', end - 1);
  return nl == std::string_view::npos || nl < from ? from : nl + 1;
}

}  // namespace

// A text of ours starts with the header, or ends with a line of the check's
// form, or is the header itself cut short. Narrows [from, to) to the lines
// between the header and the check line and says whether the text is ours;
// marks it damaged where the check fails or a line end is missing.
bool IniText::checkedBody(std::string_view all, bool bom, size_t* from, size_t* to) {
  const bool open = all[*to - 1] != '\n';  // the last line has no line end
  const size_t firstEnd = std::min(all.find('\n', *from), *to);
  const std::string_view firstLine = all.substr(*from, firstEnd - *from);
  const size_t lastEnd = open ? *to : *to - 1;
  const size_t lastStart = lineStart(all, *from, lastEnd);
  const bool onlyOne = lastStart == *from;
  size_t length = 0;
  uint32_t crc = 0;
  const bool header = firstLine == kHeader && !(open && onlyOne);
  const bool headerCut = !bom && open && onlyOne && kHeader.substr(0, firstLine.size()) == firstLine;
  const bool ours = header || headerCut || parseCheck(all.substr(lastStart, lastEnd - lastStart), &length, &crc);
  if (ours && open) {
    damaged_ = true;  // cut short: a last line without its line end is never read
    *to = lastStart;
  }
  if (header) *from = firstEnd + 1;
  if (!ours) return false;
  // With a header the last line is the check line's place; without one
  // only a line of the check's exact form is taken for it.
  if (*to <= *from) {
    if (header) damaged_ = true;
    return true;
  }
  const size_t tailStart = lineStart(all, *from, *to - 1);
  const std::string_view tail = all.substr(tailStart, *to - 1 - tailStart);
  const bool checkForm = parseCheck(tail, &length, &crc);
  const std::string_view t = trim(tail);
  if (checkForm || (header && !t.empty() && (t[0] == ';' || t[0] == '#'))) {
    *to = tailStart;
    if (!checkForm || length != tailStart || crc != crcOf(all.substr(0, tailStart))) damaged_ = true;
  } else if (header) {
    damaged_ = true;
  }
  return true;
}

void IniText::readLines(std::string_view all, size_t from, size_t to, bool ours) {
  uint32_t section = 0;
  bool firstBlock = false;   // the lines under the section's first header
  bool lostSection = false;  // by hand: under a section header that could not be read
  for (size_t pos = from; pos < to;) {
    const size_t end = std::min(all.find('\n', pos), to);
    const std::string_view raw = all.substr(pos, end - pos);
    Line line;
    line.at = static_cast<uint32_t>(pos);
    line.size = static_cast<uint32_t>(raw.size());
    pos = end + 1;
    std::string_view s = raw;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    const std::string_view t = trim(s);
    bool sound = takenText(s);
    if (t.empty() || t[0] == ';' || t[0] == '#') {
      line.kind = Line::kOther;
    } else if (t[0] == '[') {
      const std::string_view name = t.size() >= 2 && t.back() == ']' ? trim(t.substr(1, t.size() - 2)) : "";
      sound = sound && !name.empty() && name.find_first_of("[]") == std::string_view::npos;
      line.kind = Line::kSection;
      if (sound) section = sectionId(name);
      lostSection = !sound;
    } else {
      const size_t eq = t.find('=');
      const std::string_view key = eq == std::string_view::npos ? "" : trim(t.substr(0, eq));
      sound = sound && !key.empty() && !lostSection;
      if (sound) {
        const std::string_view value = trim(t.substr(eq + 1));
        line.kind = Line::kEntry;
        line.keyAt = static_cast<uint32_t>(key.data() - raw.data());
        line.keyLen = static_cast<uint32_t>(key.size());
        line.valueAt = static_cast<uint32_t>(value.data() - raw.data());
        line.valueLen = static_cast<uint32_t>(value.size());
      }
    }
    if (!sound) {
      // A text of ours is read no further than its first line that is not
      // ini text. One by hand is read on past such a line (and past the keys
      // of a section whose header is not ini text); the line is not kept, so
      // the file counts as damaged and is kept aside before it is replaced.
      damaged_ = true;
      if (ours) break;
      continue;
    }
    line.section = section;
    // Lines that are neither keys nor headers, one after another, are held
    // as one: a file of blank lines costs one line.
    if (line.kind == Line::kOther && tail_ != kNoLine && lines_[tail_].kind == Line::kOther &&
        lines_[tail_].at + lines_[tail_].size + 1 == line.at) {
      lines_[tail_].size += line.size + 1;
      continue;
    }
    const uint32_t at = link(line, kNoLine);
    if (line.kind == Line::kSection) {
      firstBlock = sections_[section].end == kNoLine;
      if (firstBlock) sections_[section].end = at;
    } else if (line.kind == Line::kEntry) {
      if (firstBlock) sections_[section].end = at;
      index(at);
    }
  }
}

IniText IniText::parse(std::string_view bytes) {
  IniText doc;
  // Never written so: an emptied file, or one too large to index.
  if (bytes.empty() || bytes.size() >= UINT32_MAX) {
    doc.damaged_ = true;
    return doc;
  }
  doc.text_.assign(bytes);
  const std::string_view all = doc.text_;
  const bool bom = all.substr(0, kBom.size()) == kBom;
  if (bom) doc.damaged_ = true;  // never written so either; the rest reads as a text by hand
  size_t from = bom ? kBom.size() : 0, to = all.size();
  const bool ours = from < to && doc.checkedBody(all, bom, &from, &to);
  doc.readLines(all, from, to, ours);
  return doc;
}

std::string IniText::serialize() const {
  std::string out;
  out.reserve(kHeader.size() + 1 + text_.size() + lines_.size() + 64);
  out.append(kHeader).append(1, '\n');
  forEachLine([&](const Line& l) { out.append(textOf(l)).append(1, '\n'); });
  out.append(checkLine(out)).append(1, '\n');
  return out;
}

std::optional<std::string_view> IniText::value(std::string_view section, std::string_view key) const {
  const uint32_t line = find(section, key);
  if (line == kNoLine) return std::nullopt;
  return valueOf(lines_[line]);
}

// An absent key and a value that is not a number both give kNone; has() tells them apart.
Number IniText::number(std::string_view section, std::string_view key) const {
  const auto v = value(section, key);
  return v ? readNumber(*v) : Number{};
}

std::vector<IniText::Entry> IniText::entries() const {
  std::vector<Entry> out;
  out.reserve(indexed_);
  forEachLine([&](const Line& l) {
    if (l.kind == Line::kEntry && !l.shadowed) out.push_back({sections_[l.section].name, keyOf(l), valueOf(l)});
  });
  return out;
}

// Refuses what parse would read differently: outer blanks, brackets, an equals sign, a leading
// comment mark. The empty name is refused too, so setNumber cannot reach keys that stand before
// any header.
bool IniText::validName(std::string_view name) {
  return !name.empty() && trim(name) == name && takenText(name) &&
         name.find_first_of("[]=") == std::string_view::npos && name[0] != ';' && name[0] != '#';
}

bool IniText::setNumber(std::string_view section, std::string_view key, int64_t value) {
  if (!validName(section) || !validName(key)) return false;
  const std::string number = decimal(value);
  const uint32_t existing = find(section, key);
  // A key that holds this number already keeps its line as it stands.
  if (existing != kNoLine && valueOf(lines_[existing]) == number) return true;
  // The line takes the old line's place, or goes at the end of the
  // section's first block.
  ++changes_;
  const uint32_t id = existing != kNoLine ? lines_[existing].section : sectionId(section);
  Line entry = newLine(Line::kEntry, id, {key, "=", number});
  entry.keyLen = static_cast<uint32_t>(key.size());
  entry.valueAt = entry.keyLen + 1;
  entry.valueLen = static_cast<uint32_t>(number.size());
  if (existing != kNoLine) {
    entry.next = lines_[existing].next;
    lines_[existing] = entry;
    return true;
  }
  uint32_t& end = sections_[id].end;
  if (end == kNoLine) end = link(newLine(Line::kSection, id, {"[", section, "]"}), kNoLine);
  end = link(entry, end);
  index(end);
  return true;
}

}  // namespace plat
