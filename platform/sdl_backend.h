#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/adlog.h"
#include "platform/backend.h"
#include "platform/open.h"
#include "platform/sdl_thread.h"
#include "platform/runtime.h"
#include "platform/sdl_pictures.h"
#include "platform/sdl_soft.h"

namespace plat {

// Drawing into a room-sized canvas that is shown letterboxed in the window.
// With the software renderer the canvas is a surface in the window's own
// format, drawn by SoftPainter and copied to the window; with an accelerated
// renderer it is a render target texture.
class SdlGraphics : public Graphics {
 public:
  ~SdlGraphics() override { release(); }
  void release();
  // renderer null: draw in software and show the canvas through the
  // window's surface.
  bool init(SDL_Window* window, SDL_Renderer* renderer, const SpriteTable& sprites,
            const std::string& spriteDir, std::string* error);
  void beginFrame() override;
  void drawSprite(SpriteId s, int frame, double x, double y, double xscale, double yscale,
                  double rotation, uint32_t tint, double alpha) override;
  void drawSpritePart(SpriteId s, int frame, double left, double top, double width, double height,
                      double x, double y, double xscale, double yscale, double rotation,
                      uint32_t tint, double alpha) override;
  void endFrame() override;
  // Takes the picture at once; the PNG is encoded and written on a thread of
  // its own, so the frame that asks does not wait for it.
  bool saveScreen(const std::string& path) override;
  bool finishSaving() override;
  // The last drawn frame, 720 x 1280 RGBA (4 bytes a pixel, R first).
  bool readPixels(std::vector<uint8_t>* rgba);
  // Where the room lies in the window's output, for mapping the pointer.
  SDL_Rect viewport() const { return viewport_; }
  // The window's output size in pixels.
  void outputSize(int* w, int* h) const;
  // A picture that could not be decoded after start-up (naming the file and
  // the decoder's message); empty while all is well.
  std::string failure() const { return pictures_.failure(); }
  const PictureStore& pictures() const { return pictures_; }
  // The window's picture was lost (uncovered, resized): show it all again.
  void invalidateWindow() { windowStale_ = true; }
  // Software drawing redraws only where this frame's drawings differ from
  // the last one's; off, every frame is drawn whole (to measure that).
  void setRedrawChangesOnly(bool on) { changesOnly_ = on; }

 private:
  void draw(SpriteId s, int frame, const SDL_Rect& src, double x, double y, double ox, double oy,
            double xscale, double yscale, double rotation, uint32_t tint, double alpha);
  void clearCanvas();
  void compose();
  void present();
  SDL_Texture* texture(SpriteId s, const Picture& p);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* canvasTexture_ = nullptr;  // accelerated
  SDL_Surface* canvas_ = nullptr;         // software
  SoftPainter painter_;
  const SpriteTable* sprites_ = nullptr;
  PictureStore pictures_;
  std::vector<SDL_Texture*> textures_;
  SDL_Rect viewport_{0, 0, 720, 1280};
  int outW_ = 720, outH_ = 1280;
  bool clearPending_ = false;
  int64_t shown_ = 0;
  // Software: this frame's drawings and the last frame's, and what differs.
  std::vector<SoftDraw> draws_, lastDraws_;
  std::vector<SDL_Rect> changed_;
  ChangeMap changeMap_{720, 1280, 32};
  bool changesOnly_ = true;
  bool windowStale_ = true;
  SDL_Surface* lastOut_ = nullptr;
  // The screen picture being written, if any.
  SdlThread saver_;
  bool saveFailed_ = false;
};

class SdlAudio : public Audio {
 public:
  ~SdlAudio() override { release(); }
  void release();
  // Opens the audio device; without one the game goes on silently.
  void init(const std::string& soundDir);
  bool available() const { return open_; }
  // Every sound's file is checked, with or without a device, so a broken
  // one is reported alike on every machine. Its samples are read when it is
  // first played, or ahead of that on a thread of its own once the first
  // frame is shown, so that start-up reads only what it plays.
  SoundId load(const std::string& name) override;
  std::string loadError(SoundId s) const override;
  void play(SoundId s, bool loop, int priority) override;
  void pause(SoundId s) override;
  bool isPlaying(SoundId s) override;
  void frameStarted(int64_t frame) override;
  // Pauses every playback while on, and resumes them when turned off (the
  // window out of sight and back).
  void hold(bool on);

 private:
  enum State { kWaiting, kReading, kRead };
  struct Sound {
    std::string path;
    std::string error;
    Mix_Chunk* chunk = nullptr;
    State state = kRead;  // kWaiting while its samples are still to be read
  };
  // The sound's samples, read now if they are not yet; null when it has none.
  Mix_Chunk* chunk(SoundId s);
  // The samples if they have been read, else null: what was never read is
  // not playing.
  Mix_Chunk* readChunk(SoundId s);
  void read(Sound& sound, std::unique_lock<std::mutex>& lock);
  void readAhead();
  bool open_ = false;
  bool held_ = false;
  std::string dir_;
  std::vector<std::unique_ptr<Sound>> sounds_;
  mutable std::mutex mutex_;
  std::condition_variable readDone_;
  SdlThread reader_;
  bool stop_ = false;
};

struct SdlOptions {
  std::string assetDir;
  std::string dataDir;        // the game's files, a folder that exists (required)
  bool offscreen = false;     // no visible window (tests, screenshots, counted runs)
  // Without a display, go on in a window nobody sees rather than refuse
  // (runs of a counted number of frames).
  bool offscreenWithoutDisplay = false;
  bool softwareRenderer = false;
  int windowHeight = 0;       // 0: fit the display
};

// The SDL back end: a real, resizable window showing the room letterboxed,
// mouse and finger as the one pointer, SDL_mixer sound.
class SdlPlatform {
 public:
  ~SdlPlatform();
  bool init(const SdlOptions& options, const SpriteTable& sprites, std::string* error);
  // After a failed init: there was no display to open a window on.
  bool noDisplay() const { return noDisplay_; }
  Services services();
  // Opens this platform with the options as a game session's back end.
  OpenBackend opener(const SdlOptions& options);
  // Feeds pending input to the runtime; false once the window was closed.
  bool pumpEvents(Runtime& rt);
  // Runs frames at 60 a second until the window closes or the game ends;
  // while the window is hidden or minimized it runs none and holds the
  // sound, waiting for window events. False when a picture failed to decode
  // on the way (graphics().failure() says which; it is also written to
  // standard error).
  bool run(Runtime& rt, int64_t maxFrames = 0);
  // Whether the player can see the window: neither hidden nor minimized.
  bool visible() const { return !hidden_ && !minimized_; }
  SDL_Window* window() const { return window_; }
  SdlGraphics& graphics() { return graphics_; }
  SdlAudio& audio() { return audio_; }
  const std::string& dataDir() const { return dataDir_; }

 private:
  void toRoom(double wx, double wy, double* rx, double* ry) const;
  // Feeds one event to the runtime; false for the window's closing.
  bool handle(const SDL_Event& e, Runtime& rt);
  // Waits, running no frame, until the window can be seen; false when it
  // was closed meanwhile.
  bool waitUntilVisible(Runtime& rt);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SdlGraphics graphics_;
  SdlAudio audio_;
  AdLog ads_{false};
  std::string assetDir_, dataDir_;
  bool sdlUp_ = false;
  bool noDisplay_ = false;
  bool hidden_ = false, minimized_ = false;
  // The finger that is the pointer, while one is down.
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace plat
