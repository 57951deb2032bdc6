#include "platform/ini.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

namespace plat {

namespace {

constexpr std::string_view kHeader =
    "; checked file: the last line holds the length and checksum of all before it";
constexpr std::string_view kCheckPrefix = "; check ";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

uint32_t crcOf(std::string_view bytes) {
  uLong c = ::crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call; a file here is at most 1 MiB.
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
    if (c >= 0xC2 && c <= 0xDF) more = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) more = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) more = 3, cp = c & 0x07;
    else return false;
    if (end - p <= more) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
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
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// "; check LENGTH CRC" with LENGTH in decimal and CRC as 8 hex digits.
bool parseCheck(std::string_view line, size_t* length, uint32_t* crc) {
  if (line.substr(0, kCheckPrefix.size()) != kCheckPrefix) return false;
  line.remove_prefix(kCheckPrefix.size());
  const size_t space = line.find(' ');
  if (space == std::string_view::npos || space == 0 || line.size() - space - 1 != 8) return false;
  for (size_t i = 0; i < space; ++i)
    if (!isDigit(line[i])) return false;
  for (char c : line.substr(space + 1))
    if (!isDigit(c) && !(c >= 'a' && c <= 'f')) return false;
  const auto a = std::from_chars(line.data(), line.data() + space, *length);
  const auto b = std::from_chars(line.data() + space + 1, line.data() + line.size(), *crc, 16);
  return a.ec == std::errc() && b.ec == std::errc();
}

}  // namespace

Number readNumber(std::string_view t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  const size_t digits = i;
  uint64_t magnitude = 0;
  for (; i < t.size() && isDigit(t[i]); ++i) {
    const unsigned d = static_cast<unsigned>(t[i] - '0');
    if (magnitude > (UINT64_MAX - d) / 10) return {};
    magnitude = magnitude * 10 + d;
  }
  if (i == digits) return {};
  bool fraction = false;
  if (i < t.size() && t[i] == '.') {
    const size_t first = ++i;
    for (; i < t.size() && isDigit(t[i]); ++i) fraction |= t[i] != '0';
    if (i == first) return {};
  }
  if (i != t.size()) return {};
  // The floor of a negative fraction lies one further from 0.
  if (negative && fraction) ++magnitude;
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  if (magnitude > kMaxPositive + (negative ? 1 : 0)) return {};
  const int64_t v = !negative                      ? static_cast<int64_t>(magnitude)
                    : magnitude == kMaxPositive + 1 ? INT64_MIN
                                                    : -static_cast<int64_t>(magnitude);
  return {fraction ? Number::kFraction : Number::kWhole, v};
}

// ---------------------------------------------------------------- IniText

uint64_t IniText::hashOf(uint32_t section, std::string_view key) {
  return std::hash<std::string_view>()(key) ^ (section * 0x9E3779B97F4A7C15ull);
}

uint32_t IniText::sectionId(std::string_view name) {
  const auto it = sectionIds_.find(name);
  if (it != sectionIds_.end()) return it->second;
  const auto id = static_cast<uint32_t>(sections_.size());
  sections_.emplace_back(name);
  sectionIds_.emplace(sections_.back(), id);
  return id;
}

size_t IniText::find(std::string_view section, std::string_view key) const {
  const auto s = sectionIds_.find(section);
  if (s == sectionIds_.end()) return kNoLine;
  const auto matches = [&](size_t line) { return lines_[line].section == s->second && lines_[line].key() == key; };
  const auto it = index_.find(hashOf(s->second, key));
  if (it == index_.end()) return kNoLine;
  if (matches(it->second)) return it->second;
  for (size_t line : collided_)
    if (matches(line)) return line;
  return kNoLine;
}

// Indexes an entry line unless an earlier line already holds its key.
void IniText::addToIndex(size_t line) {
  Line& l = lines_[line];
  const auto [it, added] = index_.emplace(hashOf(l.section, l.key()), line);
  if (added) return;
  l.shadowed = find(sections_[l.section], l.key()) != kNoLine;
  if (!l.shadowed) collided_.push_back(line);  // another key with the same hash
}

IniText IniText::parse(std::string_view bytes) {
  IniText doc;
  size_t pos = 0;
  if (bytes.empty()) doc.damaged_ = true;  // never written so: an emptied file
  const bool bom = bytes.substr(0, kBom.size()) == kBom;
  if (bom) {
    doc.damaged_ = true;  // never written so either; the rest reads as a text by hand
    pos = kBom.size();
  }
  struct Span {
    size_t start;
    std::string_view text;
  };
  std::vector<Span> spans;
  bool open = false;  // the last line has no line end
  while (pos < bytes.size()) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
      spans.push_back({pos, bytes.substr(pos)});
      open = true;
      break;
    }
    spans.push_back({pos, bytes.substr(pos, end - pos)});
    pos = end + 1;
  }

  // A text of ours starts with the header, or ends with a line of the
  // check's form, or is the header itself cut short.
  size_t length = 0;
  uint32_t crc = 0;
  const bool header = !spans.empty() && spans[0].text == kHeader && !(open && spans.size() == 1);
  const bool headerCut = !bom && open && spans.size() == 1 &&
                         kHeader.substr(0, spans[0].text.size()) == spans[0].text;
  const bool ours = header || headerCut || (!spans.empty() && parseCheck(spans.back().text, &length, &crc));
  if (ours && open) {
    doc.damaged_ = true;  // cut short: a last line without its line end is never read
    spans.pop_back();
  }

  size_t first = header ? 1 : 0, last = spans.size();
  if (ours) {
    // With a header the last line is the check line's place; without one
    // only a line of the check's exact form is taken for it.
    if (last > first) {
      const std::string_view tail = spans[last - 1].text;
      const bool checkForm = parseCheck(tail, &length, &crc);
      const std::string_view t = trim(tail);
      if (checkForm || (header && !t.empty() && (t[0] == ';' || t[0] == '#'))) {
        --last;
        const size_t before = spans[last].start;
        if (!checkForm || length != before || crc != crcOf(bytes.substr(0, before))) doc.damaged_ = true;
      } else if (header) {
        doc.damaged_ = true;
      }
    } else if (header) {
      doc.damaged_ = true;
    }
  }

  uint32_t section = 0;
  bool lostSection = false;  // by hand: under a section header that could not be read
  doc.lines_.reserve(last - first);
  doc.index_.reserve(last - first);
  for (size_t i = first; i < last; ++i) {
    const std::string_view raw = spans[i].text;
    std::string_view s = raw;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    const std::string_view t = trim(s);
    Line line;
    bool sound = takenText(s);
    if (t.empty() || t[0] == ';' || t[0] == '#') {
      line.kind = Line::kOther;
    } else if (t[0] == '[') {
      const std::string_view name = t.size() >= 2 && t.back() == ']' ? trim(t.substr(1, t.size() - 2)) : "";
      sound = sound && !name.empty() && name.find_first_of("[]") == std::string_view::npos;
      line.kind = Line::kSection;
      if (sound) section = doc.sectionId(name);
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
      doc.damaged_ = true;
      if (ours) break;
      continue;
    }
    line.section = section;
    line.text = raw;
    doc.lines_.push_back(std::move(line));
    if (doc.lines_.back().kind == Line::kEntry) doc.addToIndex(doc.lines_.size() - 1);
  }
  return doc;
}

std::string IniText::serialize() const {
  std::string out;
  size_t size = kHeader.size() + 1 + 64;
  for (const Line& l : lines_) size += l.text.size() + 1;
  out.reserve(size);
  out.append(kHeader).append(1, '\n');
  for (const Line& l : lines_) out.append(l.text).append(1, '\n');
  out.append(checkLine(out)).append(1, '\n');
  return out;
}

std::optional<std::string_view> IniText::value(std::string_view section, std::string_view key) const {
  const size_t line = find(section, key);
  if (line == kNoLine) return std::nullopt;
  return lines_[line].value();
}

Number IniText::number(std::string_view section, std::string_view key) const {
  const auto v = value(section, key);
  return v ? readNumber(*v) : Number{};
}

std::vector<IniText::Entry> IniText::entries() const {
  std::vector<Entry> out;
  out.reserve(index_.size());
  for (const Line& l : lines_)
    if (l.kind == Line::kEntry) out.push_back({sections_[l.section], l.key(), l.value(), l.shadowed});
  return out;
}

bool IniText::validName(std::string_view name) {
  return !name.empty() && trim(name) == name && takenText(name) &&
         name.find_first_of("[]=") == std::string_view::npos && name[0] != ';' && name[0] != '#';
}

bool IniText::setNumber(std::string_view section, std::string_view key, int64_t value) {
  if (!validName(section) || !validName(key)) return false;
  Line entry;
  entry.kind = Line::kEntry;
  entry.text.append(key).append(1, '=').append(decimal(value));
  entry.keyLen = static_cast<uint32_t>(key.size());
  entry.valueAt = entry.keyLen + 1;
  entry.valueLen = static_cast<uint32_t>(entry.text.size()) - entry.valueAt;
  const size_t existing = find(section, key);
  // A key that holds this number already keeps its line as it stands.
  if (existing != kNoLine && lines_[existing].value() == std::string_view(entry.text).substr(entry.valueAt))
    return true;
  if (existing != kNoLine) {
    entry.section = lines_[existing].section;
    lines_[existing] = std::move(entry);
    return true;
  }
  // After the last key of the section's first block, or right after its
  // header when it has none; a new section goes at the end.
  const auto known = sectionIds_.find(section);
  size_t at = kNoLine;
  for (size_t i = 0; known != sectionIds_.end() && i < lines_.size() && at == kNoLine; ++i) {
    if (lines_[i].kind != Line::kSection || lines_[i].section != known->second) continue;
    at = i + 1;
    for (size_t j = i + 1; j < lines_.size() && lines_[j].kind != Line::kSection; ++j)
      if (lines_[j].kind == Line::kEntry) at = j + 1;
  }
  entry.section = sectionId(section);
  if (at == kNoLine) {
    Line head;
    head.kind = Line::kSection;
    head.section = entry.section;
    head.text.append(1, '[').append(section).append(1, ']');
    lines_.push_back(std::move(head));
    at = lines_.size();
  }
  if (at < lines_.size()) {
    for (auto& [h, line] : index_)
      if (line >= at) ++line;
    for (size_t& line : collided_)
      if (line >= at) ++line;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  addToIndex(at);
  return true;
}

}  // namespace plat
