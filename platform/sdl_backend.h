#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/adlog.h"
#include "platform/backend.h"
#include "platform/runtime.h"

namespace plat {

class SdlGraphics : public Graphics {
 public:
  ~SdlGraphics() override { release(); }
  void release();
  bool init(SDL_Renderer* renderer, const SpriteTable& sprites, const std::string& spriteDir,
            std::string* error);
  void beginFrame() override;
  void drawSprite(SpriteId s, int frame, double x, double y, double xscale, double yscale,
                  double rotation, uint32_t tint, double alpha) override;
  void drawSpritePart(SpriteId s, int frame, double left, double top, double width, double height,
                      double x, double y, double xscale, double yscale, double rotation,
                      uint32_t tint, double alpha) override;
  void endFrame() override;
  bool saveScreen(const std::string& path) override;
  // The last drawn frame, 720 x 1280 RGBA (4 bytes a pixel, R first).
  bool readPixels(std::vector<uint8_t>* rgba);
  // Where the room lies in the window's output, for mapping the pointer.
  SDL_Rect viewport() const { return viewport_; }

 private:
  void draw(SpriteId s, int frame, const SDL_Rect& src, double x, double y, double ox, double oy,
            double xscale, double yscale, double rotation, uint32_t tint, double alpha);
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* canvas_ = nullptr;
  const SpriteTable* sprites_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  SDL_Rect viewport_{0, 0, 720, 1280};
};

class SdlAudio : public Audio {
 public:
  ~SdlAudio() override { release(); }
  void release();
  // Opens the audio device; without one the game goes on silently.
  void init(const std::string& soundDir);
  bool available() const { return open_; }
  SoundId load(const std::string& name) override;
  void play(SoundId s, bool loop, int priority) override;
  void pause(SoundId s) override;
  bool isPlaying(SoundId s) override;

 private:
  bool open_ = false;
  std::string dir_;
  std::vector<Mix_Chunk*> chunks_;
};

struct SdlOptions {
  std::string assetDir;
  std::string dataDir;        // empty: the user's preference folder
  bool offscreen = false;     // no visible window (tests, screenshots)
  bool softwareRenderer = false;
  int windowHeight = 0;       // 0: fit the display
};

// The SDL back end: a real, resizable window showing the room letterboxed,
// mouse and finger as the one pointer, SDL_mixer sound.
class SdlPlatform {
 public:
  ~SdlPlatform();
  bool init(const SdlOptions& options, const SpriteTable& sprites, std::string* error);
  Services services();
  // Feeds pending input to the runtime; false once the window was closed.
  bool pumpEvents(Runtime& rt);
  // Runs frames at 60 a second until the window closes or the game ends.
  void run(Runtime& rt, int64_t maxFrames = 0);
  SdlGraphics& graphics() { return graphics_; }
  SdlAudio& audio() { return audio_; }
  const std::string& dataDir() const { return dataDir_; }

 private:
  void toRoom(double wx, double wy, double* rx, double* ry) const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SdlGraphics graphics_;
  SdlAudio audio_;
  AdLog ads_{false};
  std::string assetDir_, dataDir_;
  bool sdlUp_ = false;
};

}  // namespace plat
