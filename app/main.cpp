// The game: opens its window and plays until the window is closed.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "board/game.h"
#include "platform/runtime.h"
#include "platform/sdl_backend.h"

namespace {
void usage() {
  std::cerr << "usage: match3 [--assets DIR] [--data DIR] [--level N] [--frames N [--screenshot FILE]] [--software]\n";
}
}  // namespace

int main(int argc, char** argv) {
  plat::SdlOptions options;
  int level = 1;
  long long frames = 0;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--assets" && (v = value())) {
      options.assetDir = v;
    } else if (a == "--data" && (v = value())) {
      options.dataDir = v;
    } else if (a == "--level" && (v = value())) {
      level = std::atoi(v);
    } else if (a == "--frames" && (v = value())) {
      frames = std::atoll(v);
    } else if (a == "--screenshot" && (v = value())) {
      screenshot = v;
    } else if (a == "--software") {
      options.softwareRenderer = true;
    } else {
      usage();
      return 2;
    }
  }
  if (level < 1) level = 1;
  if (options.assetDir.empty()) {
    char* base = SDL_GetBasePath();
    options.assetDir = std::string(base ? base : "./") + "assets";
    SDL_free(base);
  }

  if (!options.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
  }
  plat::SpriteTable sprites;
  std::string error;
  if (!sprites.load(options.assetDir + "/sprites.txt", &error)) {
    std::cerr << "match3: " << error << "\n";
    return 1;
  }
  plat::SdlPlatform sdl;
  if (!sdl.init(options, sprites, &error)) {
    std::cerr << "match3: " << error << "\n";
    return 1;
  }
  if (!sdl.audio().available()) std::cerr << "match3: no audio device, playing silently\n";

  plat::Runtime rt(sdl.services(), 0, true);
  if (!rt.loadSprites(&error)) {
    std::cerr << "match3: " << error << "\n";
    return 1;
  }
  Game game(rt);
  if (!game.assetsComplete(&error)) {
    std::cerr << "match3: missing " << error << "\n";
    return 1;
  }
  game.startLevel(level);
  sdl.run(rt, frames);
  if (!screenshot.empty() && !sdl.graphics().saveScreen(screenshot)) {
    std::cerr << "match3: cannot save " << screenshot << "\n";
    return 1;
  }
  return 0;
}
