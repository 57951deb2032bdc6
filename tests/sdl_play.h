#pragma once
// The play screen on the real SDL back end, without a visible window: the
// offscreen video driver, the software renderer and (by default) the dummy
// audio driver, so pictures are the same on every machine.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "board/game.h"
#include "game/session.h"
#include "platform/runtime.h"
#include "platform/sdl_backend.h"
#include "tests/play_fixture.h"
#include "tests/support.h"

namespace testing_support {

class SdlPlay {
 public:
  SdlPlay(int level, const Board& board, std::vector<int> refill = {}, uint64_t seed = 1,
          const char* audioDriver = "dummy")
      : SdlPlay(levelOptions(level, board, std::move(refill), seed), {}, audioDriver) {}

  // Any start (level 0: the start screen), with files written into the data
  // folder first.
  SdlPlay(const SessionOptions& so, const std::vector<std::pair<std::string, std::string>>& files,
          const char* audioDriver = "dummy") {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, audioDriver);
    plat::SdlOptions o;
    o.assetDir = assetDir();
    o.dataDir = dir.path();
    o.offscreen = true;
    o.softwareRenderer = true;
    o.windowHeight = 1280;
    for (const auto& [name, text] : files) dir.write(name, text);
    const plat::OpenBackend open = sdl.opener(o);
    if (!session.open(assetDir(), open, so, &error)) return;
    rt = session.runtime.get();
    game = session.game.get();
    session.begin();
    base = rt->frame();
    ok = true;
  }
  int64_t frame() const { return rt->frame() - base; }
  void runTo(int64_t f) {
    while (frame() < f) rt->runFrame();
  }
  // A press and release at a room point, a frame apart.
  void tap(double x, double y) {
    rt->pointerDown(x, y);
    rt->runFrame();
    rt->pointerUp();
    rt->runFrame();
  }
  Globals& g() { return game->g; }

  TempDir dir;
  plat::SdlPlatform sdl;
  Session session;
  plat::Runtime* rt = nullptr;
  Game* game = nullptr;
  std::string error;
  bool ok = false;
  int64_t base = 0;
};

}  // namespace testing_support
