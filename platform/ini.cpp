#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>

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

// --- the file-system calls of a commit, behind the test seam

std::function<int(const char*)>& ioHook() {
  static std::function<int(const char*)> hook;
  return hook;
}

template <class F>
auto io(const char* call, F f) -> decltype(f()) {
  if (ioHook()) {
    if (const int err = ioHook()(call)) {
      errno = err;
      return -1;
    }
  }
  decltype(f()) r;
  do r = f();
  while (r < 0 && errno == EINTR);
  return r;
}

// One line per file and run on standard error; never a value.
void logOnce(const std::string& path, const std::string& what) {
  static std::set<std::string> logged;
  if (logged.insert(path).second) std::fprintf(stderr, "ini store: %s: %s\n", path.c_str(), what.c_str());
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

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
  const Line& l = lines_[line];
  const auto [it, added] = index_.emplace(hashOf(l.section, l.key()), line);
  if (added || find(sections_[l.section], l.key()) != kNoLine) return;
  collided_.push_back(line);  // another key with the same hash
}

IniText IniText::parse(std::string_view bytes) {
  IniText doc;
  size_t pos = 0;
  if (bytes.empty()) doc.damaged_ = true;  // never written so: an emptied file
  if (bytes.substr(0, kBom.size()) == kBom) {
    doc.damaged_ = true;
    pos = kBom.size();
  }
  struct Span {
    size_t start;
    std::string_view text;
  };
  std::vector<Span> spans;
  while (pos < bytes.size()) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
      doc.damaged_ = true;  // the last line lacks its line end: cut short
      break;
    }
    spans.push_back({pos, bytes.substr(pos, end - pos)});
    pos = end + 1;
  }

  size_t first = 0, last = spans.size();
  const bool header = !spans.empty() && spans[0].text == kHeader;
  if (header) first = 1;
  // With a header the last line is the check line's place; without one
  // only a line of the check's exact form is taken for it.
  size_t length = 0;
  uint32_t crc = 0;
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

  uint32_t section = 0;
  doc.lines_.reserve(last - first);
  doc.index_.reserve(last - first);
  for (size_t i = first; i < last; ++i) {
    const std::string_view raw = spans[i].text;
    std::string_view s = raw;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    const std::string_view t = trim(s);
    Line line;
    bool sound = takenText(s);
    if (!sound || t.empty() || t[0] == ';' || t[0] == '#') {
      line.kind = Line::kOther;
    } else if (t[0] == '[') {
      const std::string_view name = t.size() >= 2 && t.back() == ']' ? trim(t.substr(1, t.size() - 2)) : "";
      sound = !name.empty() && name.find_first_of("[]") == std::string_view::npos;
      if (sound) section = doc.sectionId(name);
      line.kind = Line::kSection;
    } else {
      const size_t eq = t.find('=');
      const std::string_view key = eq == std::string_view::npos ? "" : trim(t.substr(0, eq));
      sound = !key.empty();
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
      doc.damaged_ = true;  // read no further than the first line that is not ini text
      break;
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
    if (l.kind == Line::kEntry) out.push_back({sections_[l.section], l.key(), l.value()});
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

// --------------------------------------------------------------- IniStore

void setIniIoHook(std::function<int(const char* call)> hook) { ioHook() = std::move(hook); }

IniStore::IniStore(std::string path) : path_(std::move(path)) {
  struct stat st;
  if (::lstat(path_.c_str(), &st) != 0) {
    state_ = errno == ENOENT ? State::kMissing : State::kUnreadable;
    keepAside_ = damaged();
    return;
  }
  // Only a regular file is opened: a FIFO or a device is neither read nor
  // replaced, and a link is not followed.
  if (!S_ISREG(st.st_mode)) {
    state_ = State::kNotAFile;
    return;
  }
  Fd f{::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
    state_ = errno == ELOOP ? State::kNotAFile : State::kUnreadable;
  } else if (!S_ISREG(st.st_mode)) {
    state_ = State::kNotAFile;
  } else if (static_cast<uint64_t>(st.st_size) > kReadLimit) {
    state_ = State::kUnreadable;
  } else {
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
      const ssize_t r = ::read(f.fd, &bytes[got], bytes.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        state_ = r < 0 ? State::kUnreadable : State::kSound;
        break;
      }
      got += static_cast<size_t>(r);
      if (got > kReadLimit) {
        state_ = State::kUnreadable;  // it grew past the limit while being read
        break;
      }
      if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kReadLimit + 1));
    }
    if (state_ == State::kSound) {
      bytes.resize(got);
      text_ = IniText::parse(bytes);
      if (text_.damaged()) state_ = State::kDamaged;
    }
  }
  keepAside_ = damaged();
}

IniStore::~IniStore() {
  if (dirty_) logOnce(path_, "changes were never written");
}

bool IniStore::setNumber(std::string_view section, std::string_view key, int64_t value) {
  const auto old = text_.value(section, key);
  const std::string before(old.value_or(""));
  if (!text_.setNumber(section, key, value)) return false;
  if (!old || *text_.value(section, key) != before) dirty_ = true;
  return true;
}

bool IniStore::fail(const char* step, int err) {
  std::string what = "could not write (";
  what += step;
  if (err) what.append(": ").append(std::strerror(err));
  what += "); the old file is left as it was";
  logOnce(path_, what);
  return false;
}

bool IniStore::commit() {
  if (!dirty_) return true;
  if (state_ == State::kNotAFile) return fail("not a regular file", 0);

  const std::string out = text_.serialize();
  {
    const IniText back = IniText::parse(out);
    if (back.damaged() || back.entries() != text_.entries()) return fail("the text would not read back", 0);
  }

  const size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  Fd folder{io("open folder", [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); })};
  if (folder.fd < 0) return fail("open folder", errno);

  struct stat st;
  const bool exists = ::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return fail("look at the file", errno);
  if (exists && !S_ISREG(st.st_mode)) return fail("not a regular file", 0);

  if (keepAside_ && exists) {
    int r = -1;
    for (int n = 1; n <= 1000 && r != 0; ++n) {
      const std::string aside = name + ".bad" + (n > 1 ? std::to_string(n) : std::string());
      r = io("link", [&] { return ::linkat(folder.fd, name.c_str(), folder.fd, aside.c_str(), 0); });
      if (r != 0 && errno != EEXIST) return fail("keep the old file aside", errno);
    }
    if (r != 0) return fail("keep the old file aside", EEXIST);
    if (io("fsync folder", [&] { return ::fsync(folder.fd); }) != 0) return fail("fsync folder", errno);
  }

  static std::atomic<unsigned> serial{0};
  std::string tmp;
  Fd f;
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    tmp = name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    f.fd = io("open", [&] {
      return ::openat(folder.fd, tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0666);
    });
    if (f.fd < 0 && errno != EEXIST) break;
  }
  if (f.fd < 0) return fail("create a temporary file", errno);
  // From here on a failure removes the temporary file again.
  struct Remove {
    int dir;
    const std::string& name;
    bool keep = false;
    ~Remove() {
      if (!keep) ::unlinkat(dir, name.c_str(), 0);
    }
  } remove{folder.fd, tmp};

  if (exists && io("fchmod", [&] { return ::fchmod(f.fd, st.st_mode & 0777); }) != 0)
    return fail("fchmod", errno);
  for (size_t done = 0; done < out.size();) {
    const ssize_t w = io("write", [&] { return ::write(f.fd, out.data() + done, out.size() - done); });
    if (w <= 0) return fail("write", w < 0 ? errno : EIO);
    done += static_cast<size_t>(w);
  }
  if (io("fsync", [&] { return ::fsync(f.fd); }) != 0) return fail("fsync", errno);
  std::string back(out.size() + 1, '\0');
  size_t got = 0;
  while (got < back.size()) {
    const ssize_t r =
        io("read back", [&] { return ::pread(f.fd, &back[got], back.size() - got, static_cast<off_t>(got)); });
    if (r < 0) return fail("read back", errno);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  if (got != out.size() || back.compare(0, got, out) != 0) return fail("read back", EIO);
  // close() is never retried: the descriptor is gone whatever it returns.
  int closeErr = io("close", [] { return 0; }) != 0 ? errno : 0;
  if (::close(f.fd) != 0 && !closeErr) closeErr = errno;
  f.fd = -1;
  if (closeErr) return fail("close", closeErr);
  if (io("rename", [&] { return ::renameat(folder.fd, tmp.c_str(), folder.fd, name.c_str()); }) != 0)
    return fail("rename", errno);
  remove.keep = true;
  // The new file stands; what is left is making the rename durable.
  dirty_ = false;
  keepAside_ = false;
  state_ = State::kSound;
  if (io("fsync folder", [&] { return ::fsync(folder.fd); }) != 0) {
    logOnce(path_, std::string("written, but the folder could not be synced: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace plat
