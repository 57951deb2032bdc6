#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace plat {

// What the text of a value holds. Every number the store reads goes through
// readNumber, so all readers agree on what counts as one.
struct Number {
  enum Kind { kWhole, kFraction, kNone };
  Kind kind = kNone;
  int64_t value = 0;  // the whole number; for a fraction its floor; 0 for none
};

// Plain decimal text: an optional sign, digits, and optionally a point with
// more digits ("12", "-3", "2.5"; "2.0" is whole). Anything else, and any
// value outside 64 bits, is no number.
Number readNumber(std::string_view text);

// Ini text held line by line, so that what is not changed is written back
// as it was: unknown sections and keys keep their order and their text.
//
// A text this code writes starts with a header line and ends with a check
// line holding the length and a CRC-32 of everything before it. A text with
// neither (written by hand, or by an older build) reads as it stands. A text
// that is empty or cut short, fails its check, or holds a line that is not
// ini text or a byte it does not take (a NUL, a control byte, a byte-order
// mark, bytes that are not UTF-8) is damaged: it is read up to its first
// unsound line, and a last line without its line end is never read.
class IniText {
 public:
  // One key as it stands, viewing the text's own storage: valid until the
  // text next changes.
  struct Entry {
    std::string_view section, key, value;
    bool operator==(const Entry& o) const {
      return section == o.section && key == o.key && value == o.value;
    }
  };

  IniText() = default;
  static IniText parse(std::string_view bytes);
  // The whole text with its header and check line.
  std::string serialize() const;

  bool damaged() const { return damaged_; }
  bool has(std::string_view section, std::string_view key) const { return find(section, key) != kNoLine; }
  // The value's text (trimmed), nothing when the key is absent. The first of
  // two equal keys in one section is the one read and written.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
  Number number(std::string_view section, std::string_view key) const;
  // Every key in file order.
  std::vector<Entry> entries() const;

  // Sets the key to the number in plain decimal; a new key goes at the end
  // of its section, a new section at the end of the text. False, changing
  // nothing, when a name would not read back as given.
  bool setNumber(std::string_view section, std::string_view key, int64_t value);
  static bool validName(std::string_view name);

 private:
  static constexpr size_t kNoLine = SIZE_MAX;
  struct Line {
    enum Kind : uint8_t { kOther, kSection, kEntry };
    Kind kind = kOther;
    uint32_t section = 0;  // into sections_
    std::string text;      // as in the file, without its line end
    uint32_t keyAt = 0, keyLen = 0, valueAt = 0, valueLen = 0;
    std::string_view key() const { return std::string_view(text).substr(keyAt, keyLen); }
    std::string_view value() const { return std::string_view(text).substr(valueAt, valueLen); }
  };
  uint32_t sectionId(std::string_view name);  // adds the name when new
  size_t find(std::string_view section, std::string_view key) const;
  static uint64_t hashOf(uint32_t section, std::string_view key);
  void addToIndex(size_t line);

  std::vector<Line> lines_;
  std::vector<std::string> sections_{std::string()};  // 0: keys before any header
  std::map<std::string, uint32_t, std::less<>> sectionIds_{{std::string(), 0}};
  std::unordered_map<uint64_t, size_t> index_;  // hashOf(section, key) -> line
  std::vector<size_t> collided_;                // keys whose hash another key holds
  bool damaged_ = false;
};

// One ini file on disk. Opening reads it whole (regular files only, up to
// kReadLimit bytes); commit() writes it back when something changed:
// into a new temporary file in the same folder, synced, read back and
// compared, renamed over the old file, and the folder synced. A failed
// write leaves the old file as it was, removes its temporary file and says
// so once on standard error.
class IniStore {
 public:
  static constexpr size_t kReadLimit = 1 << 20;
  enum class State {
    kMissing,     // no such file
    kSound,       // read whole
    kDamaged,     // read as far as it is sound
    kUnreadable,  // not read: too large, or it could not be opened or read
    kNotAFile,    // not a regular file (a link, a FIFO, a device): never replaced
  };

  explicit IniStore(std::string path);
  // Changes never committed are reported on standard error, not written.
  ~IniStore();
  IniStore(const IniStore&) = delete;
  IniStore& operator=(const IniStore&) = delete;

  State state() const { return state_; }
  // The file exists but was not read whole: the first write keeps it aside.
  bool damaged() const { return state_ != State::kMissing && state_ != State::kSound; }

  bool has(std::string_view section, std::string_view key) const { return text_.has(section, key); }
  Number number(std::string_view section, std::string_view key) const {
    return text_.number(section, key);
  }
  std::vector<IniText::Entry> entries() const { return text_.entries(); }
  // False when a name would not read back (see IniText::setNumber).
  bool setNumber(std::string_view section, std::string_view key, int64_t value);

  // Keeps the file now on disk aside, under a name of its own in the same
  // folder ("NAME.bad", "NAME.bad2", ...; never over an earlier one), before
  // the next commit replaces it. Damaged files are kept aside on their own.
  void keepAside() { keepAside_ = true; }
  bool dirty() const { return dirty_; }
  // Writes the changes; true when they are on disk (or there were none).
  [[nodiscard]] bool commit();

 private:
  bool fail(const char* step, int err);

  std::string path_;
  IniText text_;
  State state_ = State::kMissing;
  bool dirty_ = false;
  bool keepAside_ = false;
};

// Test seam: called before each file-system call that a commit makes, with
// the call's name ("open", "write", "fsync", "rename", ...). A non-zero
// result makes that call fail with that errno value. An empty hook restores
// the plain calls.
void setIniIoHook(std::function<int(const char* call)> hook);

}  // namespace plat
