#pragma once
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_thread.h"
#include "platform/assets.h"

namespace plat {

// The open file as SDL's reader, which closes it when it goes; null, with
// the descriptor closed, when it cannot be made.
SDL_RWops* rwopsOf(int fd);

// A sprite's picture, decoded and converted for drawing.
struct Picture {
  SDL_Surface* surface = nullptr;      // all frames side by side
  std::vector<bool> opaqueFrame;       // no pixel of the frame lets anything through
};

// The sprites' pictures, each a baked PNG or else its SVG source. Opening
// checks every file as far as that can be done without decoding: only a
// regular file is taken, and a PNG must be of the sprite table's size; an
// SVG is drawn at the sprite table's size, whatever size it gives itself. A picture is decoded when it is first wanted: on
// request by a few decoding threads side by side, or by the caller that
// needs it at once. Once the first frame is out, the threads decode the rest
// ahead of use, so that play never waits for a decoder.
class PictureStore {
 public:
  PictureStore() = default;
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;
  ~PictureStore() { close(); }

  // Pictures whose every pixel is opaque are converted to opaqueFormat, the
  // others to alphaFormat (both 32 bits a pixel).
  bool open(const SpriteTable& sprites, const std::string& dir, uint32_t opaqueFormat,
            uint32_t alphaFormat, std::string* error);
  void close();
  // Asks for the picture to be decoded soon, without waiting for it.
  void request(SpriteId id);
  // Decodes the pictures nobody has asked for yet, smallest file first.
  void startBackground();
  // The picture, decoding it now unless the background thread already is
  // (then waits for it); null when it cannot be decoded (see failure()).
  const Picture* get(SpriteId id);
  // The first decoding failure, naming the file and the decoder's message.
  std::string failure() const;
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  int size() const { return static_cast<int>(slots_.size()); }
  // Pictures decoded so far (for tests and the start-up trace).
  int decoded() const;

 private:
  enum State : int { kWaiting, kQueued, kDecoding, kReady, kFailed };
  struct Slot {
    std::string path;
    bool svg = false;
    int frames = 1, frameWidth = 0, width = 0, height = 0;  // width: all frames
    uint64_t fileBytes = 0;
    std::atomic<int> state{kWaiting};
    Picture picture;
  };
  void decode(Slot& slot);
  // Claims a slot that is waiting or queued for the calling thread.
  bool claim(Slot& slot);
  void work();
  std::vector<std::unique_ptr<Slot>> slots_;
  uint32_t opaqueFormat_ = 0, alphaFormat_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::string failure_;
  std::condition_variable wake_;
  std::vector<SpriteId> queue_;      // requested, oldest first
  std::vector<SpriteId> ahead_;      // the rest, in the order to decode ahead
  size_t aheadNext_ = 0;
  bool background_ = false;
  std::vector<SdlThread> workers_;
  bool stop_ = false;
  std::atomic<bool> failed_{false};
};

}  // namespace plat
