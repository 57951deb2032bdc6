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
// line holding the length and a CRC-32 of everything before it. Such a text
// is damaged when it is cut short (a last line without its line end is not
// read), fails its check, or holds a line that is not ini text or a byte it
// does not take (a NUL, a control byte, bytes that are not UTF-8): it is
// read up to its first unsound line.
//
// A text with neither line (written by hand, by another tool or by an older
// build) reads as it stands: every line that is a key, the last one with or
// without its line end. A line that is not ini text, or holds bytes this
// code does not write (a comment in Latin-1, say), is skipped and the rest
// read on, as are the keys under a section header that is not ini text; the
// skipped lines are not kept, so such a text counts as damaged, and so do an
// empty text and one that starts with a byte-order mark.
class IniText {
 public:
  // One key as it stands, viewing the text's own storage: valid until the
  // text next changes.
  struct Entry {
    std::string_view section, key, value;
    bool shadowed = false;  // an earlier line holds the same key: not the one read
    bool operator==(const Entry& o) const {
      return section == o.section && key == o.key && value == o.value && shadowed == o.shadowed;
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
    bool shadowed = false;  // an entry whose key an earlier line holds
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

// One ini file on disk. Opening reads it whole (a regular file up to
// kReadLimit bytes); commit() writes it back when something changed: into a
// new temporary file beside it, synced, read back and compared, renamed over
// the old file, and the folder synced. A failed write leaves the old file as
// it was, removes its temporary file and says so once on standard error.
//
// A link in the file's place is followed to a regular file when the player
// owns every link on the way and no one else can write the folders that
// hold them; the file it leads to is read and replaced, and the link stays.
// Any other link, a FIFO or a device is neither read nor replaced.
class IniStore {
 public:
  static constexpr size_t kReadLimit = 1 << 20;
  enum class State {
    kMissing,     // no such file
    kSound,       // read whole
    kDamaged,     // read as far as it is sound
    kUnreadable,  // not read: too large, or it could not be opened or read
    kNotAFile,    // not a regular file, nor a link that is followed: never replaced
  };
  // kUpdate, for a read, change and write back: the store holds an exclusive
  // lock on the file's folder from before it reads until it goes, so two
  // running copies take turns, and a commit removes temporary files that
  // earlier saves left. Reading alone needs no lock: a rename keeps every
  // read whole.
  enum class Mode { kRead, kUpdate };

  explicit IniStore(std::string path, Mode mode = Mode::kRead);
  // Changes never committed are reported on standard error, not written.
  ~IniStore();
  IniStore(const IniStore&) = delete;
  IniStore& operator=(const IniStore&) = delete;

  State state() const { return state_; }
  // The file exists but was not read whole: the first write keeps it aside.
  bool damaged() const { return state_ != State::kMissing && state_ != State::kSound; }
  // The file read and written: the path, or the file a followed link leads to.
  const std::string& file() const { return file_; }

  bool has(std::string_view section, std::string_view key) const { return text_.has(section, key); }
  Number number(std::string_view section, std::string_view key) const {
    return text_.number(section, key);
  }
  std::vector<IniText::Entry> entries() const { return text_.entries(); }
  // False when a name would not read back (see IniText::setNumber).
  bool setNumber(std::string_view section, std::string_view key, int64_t value);

  // Keeps the file now on disk aside, under a name of its own in its folder
  // ("NAME.bad", "NAME.bad2", ...; never over an earlier one, and not again
  // when one of those holds its bytes already), before the next commit
  // replaces it. Damaged files are kept aside on their own.
  void keepAside() { keepAside_ = true; }
  bool dirty() const { return dirty_; }
  // Writes the changes; true when they are on disk (or there were none).
  [[nodiscard]] bool commit();

 private:
  void lockFolder(const std::string& folder);
  void read();
  bool fail(const char* step, int err);

  std::string path_, file_;
  IniText text_;
  State state_ = State::kMissing;
  const char* refused_ = nullptr;  // why a kNotAFile is not followed
  int lock_ = -1;                  // the folder, while kUpdate holds its lock
  bool dirty_ = false;
  bool keepAside_ = false;
};

// Test seam: called before each file-system call that a commit makes, with
// the call's name ("open", "write", "fsync", "rename", ...). A non-zero
// result makes that call fail with that errno value. An empty hook restores
// the plain calls.
void setIniIoHook(std::function<int(const char* call)> hook);

}  // namespace plat
