/*
 * Checks the sprites' picture files at start-up and decodes them later, on worker threads or on
 * the thread that needs one at once. Opening builds one slot per sprite and then starts the
 * workers. From then on a slot's atomic state settles who decodes it: the thread that moves it
 * from waiting or queued to decoding owns the picture until it stores ready or failed. The request
 * queue, the flags and the failure text are shared under one mutex, with one condition variable to
 * wake workers and another to tell waiting callers that a decode has ended.
 */
#include "platform/sdl_pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <system_error>
#include <filesystem>

namespace plat {

namespace {
uint32_t bigEndian32(const unsigned char* b) {
  // The first byte is widened before the shift, since a value of 128 or more moved up 24 bits
  // would not fit a signed int.
  return (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

bool fileSize(const std::string& path, uint64_t* bytes) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(path, ec);
  if (ec) return false;
  *bytes = n;
  return true;
}

// Which frames of a 32-bit surface with alpha have only opaque pixels.
std::vector<bool> opaqueFrames(SDL_Surface* s, int frames, int frameWidth) {
  std::vector<bool> out(frames, true);
  const uint32_t amask = s->format->Amask;
  if (!amask) return out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    for (int f = 0; f < frames; ++f) {
      if (!out[f]) continue;
      for (int x = f * frameWidth; x < (f + 1) * frameWidth && x < s->w; ++x)
        if ((row[x] & amask) != amask) {
          out[f] = false;
          break;
        }
    }
  }
  return out;
}
}  // namespace

bool checkPng(const std::string& path, int width, int height, uint64_t* fileBytes,
              std::string* error) {
  auto fail = [&](const std::string& why) {
    *error = "cannot load " + path + ": " + why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in || !fileSize(path, fileBytes)) return fail("no such file");
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  unsigned char head[8 + 8 + 13];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) ||
      !std::equal(kSignature, kSignature + 8, head))
    return fail("not a PNG file");
  // The header chunk's length field is at byte 8, its type at 12, and its data starts at 16 with
  // width and height, so 29 bytes cover all that is checked here.
  if (bigEndian32(head + 8) != 13 || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
    return fail("no image header");
  const uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
  if (w != static_cast<uint32_t>(width) || h != static_cast<uint32_t>(height)) {
    return fail("the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                ", the sprite table gives " + std::to_string(width) + " x " +
                std::to_string(height));
  }
  // Walk the chunks by their lengths; a file cut short ends inside one.
  uint64_t at = 8;
  for (;;) {
    unsigned char ch[8];
    in.seekg(static_cast<std::streamoff>(at));
    // The smallest chunk takes 12 bytes: length, type and checksum of 4 each. With the 13-byte
    // header chunk at 8, the next one starts at 8 + 12 + 13 = 33. The offset has 64 bits, so
    // adding a 32-bit length cannot wrap it round.
    if (at + 12 > *fileBytes || !in.read(reinterpret_cast<char*>(ch), 8))
      return fail("cut short before its end marker");
    const uint64_t length = bigEndian32(ch);
    at += 12 + length;
    if (at > *fileBytes) return fail("cut short inside a chunk");
    if (std::string(reinterpret_cast<char*>(ch + 4), 4) == "IEND") return true;
  }
}

bool PictureStore::open(const SpriteTable& sprites, const std::string& dir, uint32_t opaqueFormat,
                        uint32_t alphaFormat, std::string* error) {
  // Joins the workers of an earlier opening, so the fields below can be set without the lock.
  close();
  opaqueFormat_ = opaqueFormat;
  alphaFormat_ = alphaFormat;
  stop_ = false;
  background_ = false;
  failed_ = false;
  failure_.clear();
  for (SpriteId id = 0; id < sprites.size(); ++id) {
    const SpriteInfo& info = sprites.info(id);
    auto slot = std::make_unique<Slot>();
    slot->frames = info.frames;
    slot->frameWidth = info.width;
    // A baked PNG, else the SVG source itself (slower to decode).
    slot->path = dir + "/" + info.name + ".png";
    std::string pngError;
    if (!checkPng(slot->path, info.frames * info.width, info.height, &slot->fileBytes,
                  &pngError)) {
      const std::string svg = dir + "/" + info.name + ".svg";
      // The SVG stands in only for a PNG that is absent. A PNG that exists but fails its check is
      // reported, not passed over.
      if (std::filesystem::exists(slot->path) || !fileSize(svg, &slot->fileBytes)) {
        *error = pngError;
        slots_.clear();
        return false;
      }
      slot->path = svg;
    }
    slots_.push_back(std::move(slot));
  }
  ahead_.resize(slots_.size());
  std::iota(ahead_.begin(), ahead_.end(), 0);
  // Small pictures first: they are the pieces and buttons wanted soonest;
  // the backdrops belong to rooms that come later.
  std::stable_sort(ahead_.begin(), ahead_.end(), [&](SpriteId a, SpriteId b) {
    return slots_[a]->fileBytes < slots_[b]->fileBytes;
  });
  aheadNext_ = 0;
  // A slot goes from waiting to queued at most once, so the queue never outgrows this.
  queue_.reserve(slots_.size());
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  // One to three workers: two cores give 1, eight give 3, and an unknown count (0) is taken as
  // two. They start last because they read the slots and the order built above.
  for (unsigned i = 0; i < std::min(cores - 1, 3u); ++i) workers_.emplace_back([this] { work(); });
  return true;
}

void PictureStore::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so a worker that has just found nothing to do cannot miss the wake-up
    // and sleep through the join. A worker in the middle of a picture finishes it first; surfaces
    // are freed only after that.
    stop_ = true;
  }
  wake_.notify_all();
  for (SdlThread& t : workers_) t.join();
  workers_.clear();
  queue_.clear();
  ahead_.clear();
  for (auto& s : slots_)
    if (s->picture.surface) SDL_FreeSurface(s->picture.surface);
  slots_.clear();
}

void PictureStore::decode(Slot& slot) {
  SDL_Surface* raw = IMG_Load(slot.path.c_str());
  std::string why;
  SDL_Surface* converted = nullptr;
  if (!raw) {
    why = IMG_GetError();
  } else {
    // Pictures with alpha that turn out wholly opaque are kept without it,
    // so they are drawn as plain copies in the drawing surface's own format.
    std::vector<bool> opaque(slot.frames, true);
    if (raw->format->Amask) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, alphaFormat_, 0);
      if (argb) {
        opaque = opaqueFrames(argb, slot.frames, slot.frameWidth);
        // One see-through frame keeps the whole sheet in the alpha format; the flags still tell
        // which frames are opaque.
        if (std::find(opaque.begin(), opaque.end(), false) == opaque.end()) {
          converted = SDL_ConvertSurfaceFormat(argb, opaqueFormat_, 0);
          SDL_FreeSurface(argb);
        } else {
          converted = argb;
        }
      }
    } else {
      converted = SDL_ConvertSurfaceFormat(raw, opaqueFormat_, 0);
    }
    if (!converted) why = SDL_GetError();
    SDL_FreeSurface(raw);
    slot.picture.opaqueFrame = std::move(opaque);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slot.picture.surface = converted;
    if (!converted && failure_.empty()) {
      failure_ = "cannot load " + slot.path + ": " + why;
      failed_ = true;
    }
    // The release order publishes the picture written above to a caller that sees ready without
    // taking the lock. Storing under the mutex keeps get() from missing the notification between
    // its test and its wait.
    slot.state.store(converted ? kReady : kFailed, std::memory_order_release);
  }
  done_.notify_all();
}

bool PictureStore::claim(Slot& slot) {
  int state = slot.state.load(std::memory_order_acquire);
  // A failed exchange reloads the state, so the loop ends as soon as another thread has claimed or
  // finished the slot.
  while (state == kWaiting || state == kQueued)
    if (slot.state.compare_exchange_weak(state, kDecoding)) return true;
  return false;
}

const Picture* PictureStore::get(SpriteId id) {
  if (id < 0 || id >= size()) return nullptr;
  Slot& slot = *slots_[id];
  int state = slot.state.load(std::memory_order_acquire);
  if (state == kReady) return &slot.picture;
  if (claim(slot)) decode(slot);
  std::unique_lock<std::mutex> lock(mutex_);
  // Ready and failed are the last two states, so this waits for either. A failed picture is not
  // tried again; later calls return null at once.
  done_.wait(lock, [&] { return slot.state.load() >= kReady; });
  return slot.state.load() == kReady ? &slot.picture : nullptr;
}

void PictureStore::request(SpriteId id) {
  if (id < 0 || id >= size()) return;
  int expected = kWaiting;
  if (!slots_[id]->state.compare_exchange_strong(expected, kQueued)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(id);
  }
  wake_.notify_one();
}

void PictureStore::startBackground() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    background_ = true;
  }
  wake_.notify_all();
}

void PictureStore::work() {
  bool low = false;
  for (;;) {
    SpriteId id = -1;
    bool ahead = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] {
        return stop_ || !queue_.empty() || (background_ && aheadNext_ < ahead_.size());
      });
      if (stop_) return;
      if (!queue_.empty()) {
        id = queue_.front();
        queue_.erase(queue_.begin());
      } else {
        // Taken under the lock, so no two workers get the same entry. The list holds every sprite,
        // including ones already decoded.
        id = ahead_[aheadNext_++];
        ahead = true;
      }
    }
    if (ahead && !low) {
      // Decoding ahead of use must not take time from the frames.
      SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
      low = true;
    }
    // The claim fails when a caller of get() or another worker was quicker; the worker then just
    // looks for the next job.
    if (claim(*slots_[id])) decode(*slots_[id]);
  }
}

std::string PictureStore::failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

int PictureStore::decoded() const {
  int n = 0;
  for (const auto& s : slots_) n += s->state.load() == kReady;
  return n;
}

}  // namespace plat
