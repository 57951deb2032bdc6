/*
 * Starts a game in a fixed order: sprite table, back end, runtime, board, screens, then a check
 * for missing assets before the rooms are built. Later stages are built on earlier ones, and a
 * failure stops the start with a reason. begin() relies on an open() that succeeded.
 */
#include "game/session.h"

#include "game/rooms.h"
#include "screens/progress.h"

bool Session::open(const std::string& assetDir, const plat::OpenBackend& backend,
                   const SessionOptions& o, std::string* error) {
  options = o;
  std::string why;
  if (!sprites.load(assetDir + "/sprites.txt", &why)) {
    if (error) *error = why;
    return false;
  }
  plat::Services services;
  if (!backend(sprites, &services, &why)) {
    if (error) *error = why;
    return false;
  }
  services.assetDir = assetDir;
  runtime = std::make_unique<plat::Runtime>(services, o.seed, o.entropy);
  runtime->useSprites(sprites);
  // The runtime gets a pointer into this session, so options is filled before this.
  runtime->setContext(&options.ads);
  game = std::make_unique<Game>(*runtime);
  game->kindScript.assign(o.kinds.begin(), o.kinds.end());
  screens = std::make_unique<Screens>(*game);
  std::vector<std::string> problems = game->missing();
  for (const std::string& s : runtime->soundErrors()) problems.push_back(s);
  if (!problems.empty()) {
    if (error) {
      *error = "missing or unreadable: ";
      for (size_t i = 0; i < problems.size(); ++i) *error += (i ? ", " : "") + problems[i];
    }
    return false;
  }
  buildRooms(*screens);
  runtime->atFrameStart([this] { screens->pendingSave.retry(game->g); });
  return true;
}

Session::~Session() {
  // screens is null when open() stopped early, and then there is no save to finish.
  if (screens) screens->pendingSave.finish(game->g, std::chrono::seconds(10));
}

void Session::begin() {
  if (options.level > 0) {
    loadprogress(game->g, runtime->dataDir());
    game->g.levelp = options.level;
    runtime->start(screens->rm_play);
  } else {
    runtime->start(screens->rm_start);
  }
}
