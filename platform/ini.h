#pragma once
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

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
  // One key as a reader sees it (the first line of a key that stands
  // twice), viewing the text's own storage: valid until the text changes.
  struct Entry {
    std::string_view section, key, value;
    bool operator==(const Entry& o) const { return section == o.section && key == o.key && value == o.value; }
  };

  IniText() = default;
  static IniText parse(std::string_view bytes);
  // The whole text with its header and check line.
  std::string serialize() const;

  bool damaged() const { return damaged_; }
  bool has(std::string_view section, std::string_view key) const { return find(section, key) != kNoLine; }
  // The value's text (trimmed), nothing when the key is absent.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
  Number number(std::string_view section, std::string_view key) const;
  // Every key in text order.
  std::vector<Entry> entries() const;

  // Sets the key to the number in plain decimal; a new key goes at the end
  // of its section's first block, a new section at the end of the text.
  // False, changing nothing, when a name would not read back as given.
  bool setNumber(std::string_view section, std::string_view key, int64_t value);
  static bool validName(std::string_view name);
  // How many times setNumber changed the text.
  size_t changes() const { return changes_; }

 private:
  static constexpr uint32_t kNoLine = UINT32_MAX;
  struct Line {
    enum Kind : uint8_t { kOther, kSection, kEntry };
    Kind kind = kOther;
    bool shadowed = false;  // an entry whose key an earlier line holds
    uint32_t section = 0;   // into sections_
    uint32_t next = kNoLine;  // the line after it in the text
    uint32_t at = 0, size = 0;  // its bytes in text_, without the line end
    uint32_t keyAt = 0, keyLen = 0, valueAt = 0, valueLen = 0;  // within those
  };
  // The steps of parse(): the part of the text between the header and the
  // check line, then its lines read as ini text.
  bool checkedBody(std::string_view all, bool bom, size_t* from, size_t* to);
  void readLines(std::string_view all, size_t from, size_t to, bool ours);

  std::string_view textOf(const Line& l) const { return std::string_view(text_).substr(l.at, l.size); }
  std::string_view keyOf(const Line& l) const { return textOf(l).substr(l.keyAt, l.keyLen); }
  std::string_view valueOf(const Line& l) const { return textOf(l).substr(l.valueAt, l.valueLen); }
  uint32_t sectionId(std::string_view name);  // adds the name when new
  uint32_t find(std::string_view section, std::string_view key) const;
  size_t slotOf(uint32_t section, std::string_view key, uint32_t hash) const;
  void index(uint32_t line);
  Line newLine(Line::Kind kind, uint32_t section, std::initializer_list<std::string_view> parts);
  // Links a line into the text after `after` (kNoLine: at its end).
  uint32_t link(Line line, uint32_t after);
  template <class F>
  void forEachLine(F f) const {
    for (uint32_t i = head_; i != kNoLine; i = lines_[i].next) f(lines_[i]);
  }

  std::string text_;        // every line's bytes: the text as read, then new lines
  std::vector<Line> lines_;  // in the order made; `next` gives the text's order
  uint32_t head_ = kNoLine, tail_ = kNoLine;
  struct Section {
    std::string name;
    uint32_t end = kNoLine;  // the line after which its next new key goes
  };
  std::vector<Section> sections_{Section()};  // 0: keys before any header
  std::map<std::string, uint32_t, std::less<>> sectionIds_{{std::string(), 0}};
  struct Slot {
    uint32_t line = kNoLine;
    uint32_t hash = 0;
  };
  std::vector<Slot> slots_;  // open addressing: the entry lines a reader sees
  size_t indexed_ = 0;
  size_t changes_ = 0;
  bool damaged_ = false;
};

// One ini file on disk, read whole (a regular file up to kFileLimit bytes),
// without a lock: a save renames its new file into place. A link is followed
// only when every link on the way is the player's own, every folder holding
// one of them or the file can be written by no one but the player, and the
// file is the player's own regular file; the link stays when it is saved.
class IniFile {
 public:
  // A file left alone is never replaced or kept aside.
  enum class State {
    kMissing,     // no such file
    kSound,       // read whole
    kDamaged,     // read as far as it is sound: kept aside before it is replaced
    kUnreadable,  // left alone: it could not be opened or read, or is too large
    kNotAFile,    // left alone: not a regular file, nor a link that is followed
  };
  // Says on standard error when the file is left alone, and why.
  explicit IniFile(std::string path);

  State state() const { return state_; }
  bool damaged() const { return state_ == State::kDamaged; }
  bool leftAlone() const { return state_ == State::kUnreadable || state_ == State::kNotAFile; }

  bool has(std::string_view section, std::string_view key) const { return text_.has(section, key); }
  Number number(std::string_view section, std::string_view key) const { return text_.number(section, key); }
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const {
    return text_.value(section, key);
  }
  std::vector<IniText::Entry> entries() const { return text_.entries(); }

 protected:
  struct Deferred {};
  IniFile(std::string path, Deferred) : path_(std::move(path)) {}
  // Finds the file through its links and reads it.
  void read();
  void say(const std::string& what) const;

  std::string path_;
  std::string file_;  // the path, or the file a followed link leads to
  std::string why_;   // why a file is left alone ("a link that another user owns", ...)
  IniText text_;
  State state_ = State::kMissing;
};

// A file read for a change and a write back. It holds an exclusive lock on
// the file's folder from before it reads until it goes, so two running
// copies of the game take turns; the lock is never skipped while another
// copy holds it.
class IniUpdate : public IniFile {
 public:
  // Waits up to `wait` for the lock; busy() when another copy still holds
  // it, and then nothing is read and nothing can be written.
  IniUpdate(std::string path, std::chrono::milliseconds wait);
  // Changes that no commit tried to write are said on standard error.
  ~IniUpdate();

  bool busy() const { return busy_; }
  // False when a name would not read back (see IniText::setNumber).
  bool setNumber(std::string_view section, std::string_view key, int64_t value);
  // Keeps a copy of the file on disk aside before the commit replaces it,
  // as a damaged file is on its own (see keepFileAside).
  void keepAside() { keepAside_ = true; }
  bool dirty() const { return dirty_; }
  // Writes the changes, if any, by writeReplacing; true when they are on
  // disk. A failure is said on standard error (the file, the step, the
  // reason) and leaves the old file as it was.
  [[nodiscard]] bool commit();

 private:
  bool fail(const std::string& what);

  Fd lock_;  // the folder whose lock is held
  bool busy_ = false;
  bool dirty_ = false;
  bool keepAside_ = false;
  bool tried_ = false;  // a commit tried, and said so if it failed
};

}  // namespace plat
