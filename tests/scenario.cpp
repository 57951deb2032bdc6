/*
 * Plays a text script against a headless game and writes the game's state as text at the frames
 * the script names. The whole script is parsed first, so a bad one ends the run before a folder or
 * a game is made. The events are then sorted by frame, the script's files go into a new temporary
 * folder, and one loop applies each frame's events, runs the frame and writes its dumps. One table
 * of named Globals fields serves both the set action and the dumps. The exit code is 2 for a
 * script or file area that cannot be used, 1 for a game that does not start or output that cannot
 * be written, and 0 otherwise.
 */
#include "tests/scenario.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "board/unit.h"
#include "game/headless_game.h"
#include "screens/levelselect.h"
#include "screens/overlay.h"

namespace {

// One action of an "at" line. Frames count from 1; x and y matter only for kDown and kMove, field
// and value only for kSet.
struct Event {
  long long frame = 0;
  enum Kind { kSet, kDown, kMove, kUp, kDump } kind = kDump;
  double x = 0, y = 0;
  std::string field;
  long long value = 0;
};

struct File {
  std::string name, text;
  // The script line that asked for the file, kept so that a failure to write it can still point
  // there.
  int line = 0;
};

// What parse fills in. level stays 0 when the script says "start", and runTo is only a lower bound
// for the last frame, since a later event extends the run.
struct Script {
  int64_t level = 0;
  bool start = false;
  unsigned long long seed = 1;
  int os = plat::kOsOther;
  std::vector<int> kinds;
  std::vector<File> files;
  std::vector<Event> events;
  long long runTo = 0;
};

// The whole-number fields of Globals that a dump prints, by their names; a
// script may also set them.
struct Field {
  const char* name;
  int64_t Globals::*big = nullptr;  // one of the two is set
  int Globals::*small = nullptr;
  int64_t get(const Globals& g) const { return big ? g.*big : g.*small; }
  void set(Globals& g, int64_t v) const {
    if (big)
      g.*big = v;
    else
      g.*small = static_cast<int>(v);
  }
};

// The name is made from the member itself, so the word in a script or a dump is the member's own
// spelling.
#define BIG(f) Field{#f, &Globals::f, nullptr}
#define SMALL(f) Field{#f, nullptr, &Globals::f}

// The order here is the order of the dump's lines. The table is built on the first call and lives
// as long as the program, so pointers to its entries stay valid.
const std::vector<Field>& boardFields() {
  static const std::vector<Field> f = {
      BIG(levelp),          BIG(score),         BIG(target),         BIG(time),
      SMALL(gamestart),     SMALL(moveon),      SMALL(select),       SMALL(destroyon),
      SMALL(destroycount),  SMALL(unitcre),     SMALL(cre),          SMALL(movestep),
      SMALL(loopcheckmove), SMALL(unitcheckmove), SMALL(countmove), SMALL(movecheckall),
      SMALL(unitre),        SMALL(playon)};
  return f;
}

// level is listed so that a script can set it; dump prints it ahead of keepscore and skips it when
// it goes through this table.
const std::vector<Field>& screenFields() {
  static const std::vector<Field> f = {BIG(level),  SMALL(next),    BIG(chooselevel), SMALL(draw),
                                       SMALL(puase), SMALL(play),   SMALL(restart),   SMALL(exits),
                                       SMALL(tile)};
  return f;
}

#undef BIG
#undef SMALL

// Null when neither table has the name. parse refuses such a name, which is why the run loop can
// use the result without a test.
const Field* findField(const std::string& name) {
  for (const auto* list : {&boardFields(), &screenFields()})
    for (const Field& f : *list)
      if (name == f.name) return &f;
  return nullptr;
}

// Accepts a word only when all of it is a decimal number within lo to hi: "12x" stops at the x and
// fails. *out is written only on success.
bool parseNumber(const std::string& word, long long lo, long long hi, long long* out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  // On overflow strtoll returns the nearest limit, which would pass the range test of a set value,
  // whose range is the whole type; only errno tells the two apart.
  if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The name is joined to the data folder's path, so a slash or ".." would lead out of that folder,
// and a zero byte would cut the name short when the system reads it.
bool plainFileName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\0') == std::string::npos;
}

// Returns an empty string on success, else the error line.
std::string parse(const std::string& text, Script* s) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool haveStart = false;
  auto fail = [&](const std::string& why) { return "line " + std::to_string(lineNo) + ": " + why; };
  while (std::getline(in, raw)) {
    ++lineNo;
    // getline leaves the carriage return of a CRLF line ending, which would otherwise become part
    // of a file's text.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A file line keeps its text as written, '#' included.
    {
      std::istringstream ls(raw);
      std::string first;
      if (ls >> first && first == "file") {
        // Cut by position, not into words, so the text keeps its spacing. In "file a.txt  x" the
        // space after the command is at 4, the name runs from 5 to 10, and the text is " x" with
        // its second space kept.
        const size_t at = raw.find("file") + 4;
        if (at >= raw.size() || raw[at] != ' ') return fail("file needs a name and a text");
        const size_t nameAt = at + 1;
        const size_t nameEnd = raw.find(' ', nameAt);
        const std::string name = raw.substr(nameAt, nameEnd == std::string::npos ? std::string::npos
                                                                                 : nameEnd - nameAt);
        // Two spaces after the command give an empty name, which is refused here too.
        if (!plainFileName(name)) return fail("file needs a plain file name");
        if (haveStart) return fail("file must come before level or start");
        // Each line adds an entry, even for a name already given; writeFiles appends, so repeated
        // lines build up one file line by line. A name without text adds an empty line.
        s->files.push_back({name, nameEnd == std::string::npos ? "" : raw.substr(nameEnd + 1), lineNo});
        continue;
      }
    }
    std::string line = raw;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string word; ls >> word;) w.push_back(word);
    if (w.empty()) continue;
    long long v = 0;
    const std::string& cmd = w[0];
    if (cmd == "level" || cmd == "start") {
      // Both commands share one flag, so a script has exactly one of them.
      if (haveStart) return fail("level or start given twice");
      if (cmd == "level") {
        if (w.size() != 2 || !parseNumber(w[1], 1, kMaxLevel, &v))
          return fail("level needs one whole number, 1 or more");
        s->level = v;
      } else {
        if (w.size() != 1) return fail("start takes nothing more");
        s->start = true;
      }
      haveStart = true;
    } else if (cmd == "seed") {
      if (w.size() != 2 || !parseNumber(w[1], 0, LLONG_MAX, &v))
        return fail("seed needs one whole number, 0 or more");
      s->seed = static_cast<unsigned long long>(v);
    } else if (cmd == "os") {
      if (w.size() != 2) return fail("os needs one of android, ios, other");
      if (w[1] == "android")
        s->os = plat::kOsAndroid;
      else if (w[1] == "ios")
        s->os = plat::kOsIos;
      else if (w[1] == "other")
        s->os = plat::kOsOther;
      else
        return fail("os needs one of android, ios, other");
    } else if (cmd == "kinds") {
      if (w.size() < 2) return fail("kinds needs at least one kind");
      for (size_t k = 1; k < w.size(); ++k) {
        if (!parseNumber(w[k], 1, 9, &v)) return fail("a kind is a whole number from 1 to 9");
        // Kinds add up over several lines, while a later seed or os replaces the earlier one.
        s->kinds.push_back(static_cast<int>(v));
      }
    } else if (cmd == "run") {
      if (w.size() != 2 || !parseNumber(w[1], 1, 100000000, &v))
        return fail("run needs one frame number, 1 or more");
      // The largest number wins: "run 100" followed by "run 50" still runs 100 frames.
      s->runTo = std::max(s->runTo, v);
    } else if (cmd == "at") {
      if (!haveStart) return fail("level or start must come before any at");
      if (w.size() < 3 || !parseNumber(w[1], 1, 100000000, &v))
        return fail("at needs a frame number, 1 or more, and an action");
      Event e;
      e.frame = v;
      e.kind = Event::kDump;
      const std::string& act = w[2];
      if (act == "down" || act == "move") {
        long long px, py;
        if (w.size() != 5 || !parseNumber(w[3], -100000, 100000, &px) ||
            !parseNumber(w[4], -100000, 100000, &py))
          return fail(act + " needs a point: X Y");
        e.kind = act == "down" ? Event::kDown : Event::kMove;
        e.x = static_cast<double>(px);
        e.y = static_cast<double>(py);
      } else if (act == "up" || act == "dump") {
        if (w.size() != 3) return fail(act + " takes nothing more");
        e.kind = act == "up" ? Event::kUp : Event::kDump;
      } else if (act == "set") {
        if (w.size() != 5) return fail("set needs a field and a whole number");
        if (!findField(w[3])) return fail("no field '" + w[3] + "' to set");
        if (!parseNumber(w[4], LLONG_MIN, LLONG_MAX, &e.value))
          return fail("set needs a whole number");
        e.kind = Event::kSet;
        e.field = w[3];
      } else {
        return fail("unknown action '" + act + "' (down, move, up, set or dump)");
      }
      // Kept in script order; the frames need not ascend, because playScenario sorts them.
      s->events.push_back(e);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  if (!haveStart) return "line " + std::to_string(lineNo) + ": no level or start given";
  return "";
}

// A dump's list: its items separated by spaces, "-" for none.
std::string orDash(const std::string& s) { return s.empty() ? "-" : s; }
void add(std::string* s, const std::string& item) { *s += (s->empty() ? "" : " ") + item; }

// What a dump prints after the counters: the screens, their sounds, ads and
// files. Sounds and ad calls are those since the previous dump.
class Dumper {
 public:
  explicit Dumper(HeadlessGame& w) : w_(w) {}

  // Call it after the frame has run. When the frame drew nothing, both star lists are "-" instead
  // of being read from the graphics calls.
  void dump(std::ostream& out, long long frame, bool drewThisFrame) {
    Globals& g = w_.game().g;
    plat::Runtime& rt = w_.rt();
    out << "frame " << frame << "\ngrid\n";
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 7; ++c) out << (c ? " " : "") << g.grid[r][c];
      out << "\n";
    }
    for (const Field& f : boardFields()) out << f.name << " " << f.get(g) << "\n";
    out << "units " << rt.count<Unit>() << "\n";
    out << "stop " << rt.count<Stop>() << "\n";
    out << "room " << rt.roomName(rt.room()) << "\n";
    out << "level " << g.level << "\n";
    out << "keepscore " << keepscore(g) << "\n";
    for (const Field& f : screenFields())
      if (std::string(f.name) != "level") out << f.name << " " << f.get(g) << "\n";
    out << "music " << (g.sd_use == plat::kNoSound ? "none" : rt.soundName(g.sd_use)) << "\n";
    out << "screen " << screenObjects(rt) << "\n";
    out << "stars " << (drewThisFrame ? stars() : "-") << "\n";
    out << "resultstars " << (drewThisFrame ? resultStars() : "-") << "\n";
    out << "sounds " << sounds() << "\n";
    out << "ads " << ads() << "\n";
    out << "savefile " << savefile() << "\n";
    out << "pausepng " << (rt.fileExists("pause.png") ? 1 : 0) << "\n";
    out << "\n";
  }

 private:
  static std::string keepscore(const Globals& g) {
    std::string s;
    // A level whose score is 0 is left out, so it looks the same as a level with no entry.
    for (const auto& [level, score] : g.keepscore.entries())
      if (score != 0) add(&s, std::to_string(level) + "=" + std::to_string(score));
    return orDash(s);
  }

  // The star marks of this frame's drawing, with the level of each found
  // from its place on the open page.
  std::string stars() {
    int64_t base = -1;
    w_.rt().forEachInstance([&](plat::Instance& in) {
      if (auto* p = dynamic_cast<LevelPage*>(&in)) base = p->base;
    });
    const plat::SpriteId mark = w_.session.screens->art.starlevel;
    std::string s;
    for (const auto& c : w_.backend.graphics.calls()) {
      if (c.sprite != mark) continue;
      // Places form a grid of four columns, 145 apart, in rows 175 apart, starting at (145, 205).
      // A mark at (290, 380) has column 1 and row 1, so with base 0 it belongs to level 0 + 1 + 1
      // + 4 = 6. Rounding absorbs small offsets.
      const long col = std::lround((c.x - 145) / 145), row = std::lround((c.y - 205) / 175);
      add(&s, std::to_string(base + 1 + col + 4 * row) + ":" + std::to_string(c.frame) + "@" +
                  std::to_string(std::lround(c.x)) + "," + std::to_string(std::lround(c.y)));
    }
    return orDash(s);
  }

  std::string resultStars() {
    std::string s;
    const ScreenArt& a = w_.session.screens->art;
    for (const auto& c : w_.backend.graphics.calls())
      for (int k = 0; k < 3; ++k)
        if (c.sprite == a.star[k]) add(&s, std::to_string(k + 1));
    return orDash(s);
  }

  std::string sounds() {
    std::string s;
    const auto& events = w_.backend.audio.eventLog();
    // Moves the position up to the log's first entry, so that at() is never asked for an index
    // before it.
    soundsSeen_ = std::max(soundsSeen_, events.first());
    for (; soundsSeen_ < events.end(); ++soundsSeen_) {
      const auto& e = events.at(soundsSeen_);
      // A pause is named as such whether or not its loop flag is set.
      const char* kind = e.kind == plat::HeadlessAudio::Event::kPause ? "pause:"
                         : e.loop                                      ? "loop:"
                                                                       : "play:";
      add(&s, kind + e.name);
    }
    return orDash(s);
  }

  std::string ads() {
    std::string s;
    const auto& calls = w_.backend.ads.callLog();
    // The position moves on as in sounds(), so a second dump in the same frame shows "-" for both
    // lists.
    adsSeen_ = std::max(adsSeen_, calls.first());
    for (; adsSeen_ < calls.end(); ++adsSeen_) add(&s, calls.at(adsSeen_));
    return orDash(s);
  }

  // Every key of the progress file as it stands on disk, in file order.
  std::string savefile() {
    std::ifstream in(w_.rt().dataPath("savegame.sav"), std::ios::binary);
    // "none" means the file could not be opened; a file that opens but holds no keys gives "-".
    if (!in) return "none";
    std::string s, section, line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
      if (line[first] == '[') {
        // A header without its closing bracket takes the rest of the line as the section name.
        const size_t close = line.find(']', first);
        section = line.substr(first + 1, close == std::string::npos ? std::string::npos
                                                                    : close - first - 1);
        continue;
      }
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(first, eq - first);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
      // The key is trimmed but the value is kept as written: under [a], the line "  k = 5" prints
      // as "a/k= 5".
      add(&s, section + "/" + key + "=" + line.substr(eq + 1));
    }
    return orDash(s);
  }

  HeadlessGame& w_;
  // How far each log has been printed. They last from dump to dump, so one Dumper must serve the
  // whole run.
  uint64_t soundsSeen_ = 0, adsSeen_ = 0;
};

}  // namespace

// Lists the screen objects in the order the runtime visits them. Hidden, frozen and frame marks
// appear only when they apply, so a plain object is just its name and rounded place.
std::string screenObjects(const plat::Runtime& rt) {
  std::string s;
  rt.forEachInstance([&](const plat::Instance& in) {
    if (!dynamic_cast<const ScreenObject*>(&in)) return;
    // The class's name as the code declares it.
    int status = 0;
    // The demangled name is a malloc'd buffer that must be freed here, after item has copied it.
    // On failure it is null, which free accepts, and the raw type name is used.
    char* name = abi::__cxa_demangle(typeid(in).name(), nullptr, nullptr, &status);
    std::string item = status == 0 ? name : typeid(in).name();
    std::free(name);
    if (auto* button = dynamic_cast<const Chooselevel*>(&in)) item += "#" + std::to_string(button->i);
    item += "@" + std::to_string(std::lround(in.x)) + "," + std::to_string(std::lround(in.y));
    if (!in.visible) item += "~hidden";
    if (!in.active()) item += "~frozen";
    if (in.frame() != 0) item += "~f" + std::to_string(in.frame());
    add(&s, item);
  });
  return orDash(s);
}

namespace {

// The folder for a run's files, new under the system's folder for
// temporary files; empty, with the reason, when it cannot be made.
std::string makeFileArea(std::string* why) {
  std::error_code ec;
  // The error_code form reports a missing folder through ec instead of throwing.
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) {
    const char* named = std::getenv("TMPDIR");
    *why = "cannot use the folder for temporary files" +
           (named ? " " + std::string(named) + " (TMPDIR)" : std::string()) + ": " + ec.message();
    return "";
  }
  // mkdtemp replaces the X's in place, so this string must be writable and afterwards holds the
  // real folder name.
  std::string tmpl = (tmp / "scenario-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    *why = "cannot make a file area in " + tmp.string() + ": " + std::strerror(errno);
    return "";
  }
  return tmpl;
}

// Writes the script's files into the file area; false, with the line that
// asked for the file, when one cannot be made.
bool writeFiles(const std::vector<File>& files, const std::string& dataDir, std::string* why) {
  for (const File& f : files) {
    // Cleared for each file, so that a reason in the message cannot be left over from an earlier
    // call.
    errno = 0;
    std::ofstream out(dataDir + "/" + f.name, std::ios::binary | std::ios::app);
    out << f.text << "\n";
    // Closing flushes the buffer, so a write that fails only then is still seen by the test below.
    out.close();
    if (!out) {
      *why = "line " + std::to_string(f.line) + ": cannot make the file " + f.name +
             (errno ? std::string(": ") + std::strerror(errno) : std::string());
      return false;
    }
  }
  return true;
}

}  // namespace

// Output is written as the run goes, so out may already hold some dumps when the result is 1.
int playScenario(const std::string& text, const std::string& assetDir, std::ostream& out,
                 std::string* err) {
  Script s;
  const std::string error = parse(text, &s);
  if (!error.empty()) {
    *err = error + "\n";
    return 2;
  }
  // The sort must be stable: events of one frame take effect in script order, such as a set placed
  // before a down.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  // With neither a run nor an event this stays 0, and the game starts but no frame is run.
  long long last = s.runTo;
  for (const Event& e : s.events) last = std::max(last, e.frame);

  std::string why;
  const std::string dataDir = makeFileArea(&why);
  if (dataDir.empty()) {
    *err = why + "\n";
    return 2;
  }
  int code = 0;
  if (!writeFiles(s.files, dataDir, &why)) {
    *err = why + "\n";
    code = 2;
  } else {
    SessionOptions o;
    o.seed = s.seed;
    o.entropy = false;
    // parse takes no level below 1, so 0 is free to stand for "start".
    o.level = s.start ? 0 : s.level;
    o.kinds = s.kinds;
    // In a scenario each advertising setting holds its own name.
    o.ads = {"BANNER_ID",  "BANNER_ID2",        "ANDROID_APP_ID", "ANDROID_APP_SIGNATURE",
             "IOS_APP_ID", "IOS_APP_SIGNATURE"};
    // The game lives only inside this block, so it is destroyed, with whatever it still writes on
    // ending, before its folder is removed below.
    HeadlessGame world(assetDir, dataDir, o, s.os);
    if (!world.ok()) {
      code = 1;
      *err = world.error() + "\n";
    } else {
      world.begin();
      plat::Runtime& rt = world.rt();
      Dumper dumper(world);
      // Only moves forward. Events are sorted and no frame is below 1, so no event is left behind
      // as f counts up.
      size_t next = 0;
      // Each dump goes out as it is made; once the output fails, the run
      // stops there.
      for (long long f = 1; f <= last && out; ++f) {
        // Dumps wait until the frame has run, while other events apply before it. So "at 5 dump"
        // shows the effect of "at 5 down 10 20" even when the dump comes first in the script.
        std::vector<const Event*> dumps;
        for (; next < s.events.size() && s.events[next].frame == f; ++next) {
          const Event& e = s.events[next];
          switch (e.kind) {
            case Event::kSet: findField(e.field)->set(world.game().g, e.value); break;
            case Event::kDown: rt.pointerDown(e.x, e.y); break;
            case Event::kMove: rt.pointerMove(e.x, e.y); break;
            case Event::kUp: rt.pointerUp(); break;
            case Event::kDump: dumps.push_back(&e); break;
          }
        }
        // Comparing the count before and after runFrame tells whether this very frame was drawn.
        const int64_t drawn = world.backend.graphics.framesDrawn();
        rt.runFrame();
        const bool drew = world.backend.graphics.framesDrawn() != drawn;
        errno = 0;
        for (size_t d = 0; d < dumps.size(); ++d) dumper.dump(out, f, drew);
        // Tested after the dumps, so the last frame is still shown; events for later frames are
        // dropped.
        if (rt.ended()) {
          out << "ended " << f << "\n";
          break;
        }
      }
      if (out) {
        errno = 0;
        // Text still in a buffer may fail only here, so the stream is tested once more afterwards.
        out.flush();
      }
      if (!out) {
        // Copied at once, because building the message may itself change errno.
        const int reason = errno;
        code = 1;
        *err = "cannot write the output" + (reason ? std::string(": ") + std::strerror(reason) : std::string()) +
               "\n";
      }
    }
  }
  std::error_code ec;
  // A failure to remove the folder is ignored and leaves the exit code as it is.
  std::filesystem::remove_all(dataDir, ec);
  return code;
}

ScenarioResult runScenario(const std::string& text, const std::string& assetDir) {
  ScenarioResult result;
  std::ostringstream out;
  result.exitCode = playScenario(text, assetDir, out, &result.err);
  // Output is handed over only for a full run; after a failure the caller gets the code and the
  // error text, not the partial dumps.
  if (result.exitCode == 0) result.out = out.str();
  return result;
}
