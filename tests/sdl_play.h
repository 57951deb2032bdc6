#pragma once
// The play screen on the real SDL back end, without a visible window: the
// offscreen video driver, the software renderer and (by default) the dummy
// audio driver, so pictures are the same on every machine.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "board/game.h"
#include "platform/runtime.h"
#include "platform/sdl_backend.h"
#include "tests/play_fixture.h"
#include "tests/support.h"

namespace testing_support {

class SdlPlay {
 public:
  SdlPlay(int level, const Board& board, std::vector<int> refill = {}, uint64_t seed = 1,
          const char* audioDriver = "dummy") {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, audioDriver);
    if (!sprites.load(assetDir() + "/sprites.txt", &error)) return;
    plat::SdlOptions o;
    o.assetDir = assetDir();
    o.dataDir = dir.path();
    o.offscreen = true;
    o.softwareRenderer = true;
    o.windowHeight = 1280;
    if (!sdl.init(o, sprites, &error)) return;
    rt = std::make_unique<plat::Runtime>(sdl.services(), seed, false);
    if (!rt->loadSprites(&error)) return;
    game = std::make_unique<Game>(*rt);
    std::vector<int> script = fillOrder(board);
    script.insert(script.end(), refill.begin(), refill.end());
    game->kindScript.assign(script.begin(), script.end());
    game->startLevel(level);
    base = rt->frame();
    ok = true;
  }
  int64_t frame() const { return rt->frame() - base; }
  void runTo(int64_t f) {
    while (frame() < f) rt->runFrame();
  }
  Globals& g() { return game->g; }

  TempDir dir;
  plat::SpriteTable sprites;
  plat::SdlPlatform sdl;
  std::unique_ptr<plat::Runtime> rt;
  std::unique_ptr<Game> game;
  std::string error;
  bool ok = false;
  int64_t base = 0;
};

}  // namespace testing_support
