#include "tests/scenario.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "board/game.h"
#include "board/unit.h"
#include "platform/headless.h"
#include "screens/overlay.h"

namespace {

struct Event {
  long long frame;
  enum Kind { kDown, kMove, kUp, kDump } kind;
  double x = 0, y = 0;
};

struct Script {
  int level = 0;
  unsigned long long seed = 1;
  std::vector<int> kinds;
  std::vector<Event> events;
  long long runTo = 0;
};

bool parseNumber(const std::string& word, long long lo, long long hi, long long* out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Returns an empty string on success, else the error line.
std::string parse(const std::string& text, Script* s) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool haveLevel = false;
  auto fail = [&](const std::string& why) { return "line " + std::to_string(lineNo) + ": " + why; };
  while (std::getline(in, line)) {
    ++lineNo;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string word; ls >> word;) w.push_back(word);
    if (w.empty()) continue;
    long long v = 0;
    const std::string& cmd = w[0];
    if (cmd == "level") {
      if (w.size() != 2 || !parseNumber(w[1], 1, INT_MAX / 1000, &v))
        return fail("level needs one whole number, 1 or more");
      if (haveLevel) return fail("level given twice");
      s->level = static_cast<int>(v);
      haveLevel = true;
    } else if (cmd == "seed") {
      if (w.size() != 2 || !parseNumber(w[1], 0, LLONG_MAX, &v))
        return fail("seed needs one whole number, 0 or more");
      s->seed = static_cast<unsigned long long>(v);
    } else if (cmd == "kinds") {
      if (w.size() < 2) return fail("kinds needs at least one kind");
      for (size_t k = 1; k < w.size(); ++k) {
        if (!parseNumber(w[k], 1, 9, &v)) return fail("a kind is a whole number from 1 to 9");
        s->kinds.push_back(static_cast<int>(v));
      }
    } else if (cmd == "run") {
      if (w.size() != 2 || !parseNumber(w[1], 1, 100000000, &v))
        return fail("run needs one frame number, 1 or more");
      s->runTo = std::max(s->runTo, v);
    } else if (cmd == "at") {
      if (!haveLevel) return fail("level must come before any at");
      if (w.size() < 3 || !parseNumber(w[1], 1, 100000000, &v))
        return fail("at needs a frame number, 1 or more, and an action");
      Event e{v, Event::kDump};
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
      } else {
        return fail("unknown action '" + act + "' (down, move, up or dump)");
      }
      s->events.push_back(e);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  if (!haveLevel) return "line " + std::to_string(lineNo) + ": no level given";
  return "";
}

void dump(std::ostringstream& out, long long frame, const Game& game) {
  const Globals& g = game.g;
  out << "frame " << frame << "\ngrid\n";
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) out << (c ? " " : "") << g.grid[r][c];
    out << "\n";
  }
  const std::pair<const char*, long long> fields[] = {
      {"levelp", g.levelp},         {"score", g.score},
      {"target", g.target},         {"time", g.time},
      {"gamestart", g.gamestart},   {"moveon", g.moveon},
      {"select", g.select},         {"destroyon", g.destroyon},
      {"destroycount", g.destroycount}, {"unitcre", g.unitcre},
      {"cre", g.cre},               {"movestep", g.movestep},
      {"loopcheckmove", g.loopcheckmove}, {"unitcheckmove", g.unitcheckmove},
      {"countmove", g.countmove},   {"movecheckall", g.movecheckall},
      {"unitre", g.unitre},         {"playon", g.playon},
      {"units", game.rt.count<Unit>()}, {"stop", game.rt.count<Stop>()}};
  for (const auto& [name, value] : fields) out << name << " " << value << "\n";
  out << "\n";
}

}  // namespace

ScenarioResult runScenario(const std::string& text, const std::string& assetDir) {
  ScenarioResult result;
  Script s;
  const std::string error = parse(text, &s);
  if (!error.empty()) {
    result.exitCode = 2;
    result.err = error + "\n";
    return result;
  }
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  long long last = s.runTo;
  for (const Event& e : s.events) last = std::max(last, e.frame);

  std::string tmpl = (std::filesystem::temp_directory_path() / "scenario-XXXXXX").string();
  const std::string dataDir = ::mkdtemp(tmpl.data()) ? tmpl : ".";
  {
    plat::Headless headless(assetDir, dataDir);
    plat::Runtime rt(headless.services(), s.seed, false);
    std::string err;
    if (!rt.loadSprites(&err)) {
      result.exitCode = 1;
      result.err = err + "\n";
      return result;
    }
    Game game(rt);
    game.kindScript.assign(s.kinds.begin(), s.kinds.end());
    game.startLevel(s.level);
    std::ostringstream out;
    size_t next = 0;
    for (long long f = 1; f <= last; ++f) {
      std::vector<const Event*> dumps;
      for (; next < s.events.size() && s.events[next].frame == f; ++next) {
        const Event& e = s.events[next];
        switch (e.kind) {
          case Event::kDown: rt.pointerDown(e.x, e.y); break;
          case Event::kMove: rt.pointerMove(e.x, e.y); break;
          case Event::kUp: rt.pointerUp(); break;
          case Event::kDump: dumps.push_back(&e); break;
        }
      }
      rt.runFrame();
      for (size_t d = 0; d < dumps.size(); ++d) dump(out, f, game);
    }
    result.out = out.str();
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  return result;
}
