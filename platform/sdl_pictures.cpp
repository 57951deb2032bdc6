#include "platform/sdl_pictures.h"

#include <SDL_image.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "platform/regular_file.h"

namespace plat {

namespace {
uint32_t bigEndian32(const unsigned char* b) {
  // The first byte is widened before the shift, since a value of 128 or more moved up 24 bits
  // would not fit a signed int.
  return (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

std::string sizeText(uint32_t w, uint32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Checks a PNG file's structure without decoding it: the signature, an
// image header of the expected size and chunks that run to the end marker
// inside the file. On failure `why` says what is wrong.
bool checkPng(int fd, uint64_t fileBytes, int width, int height, std::string* why) {
  auto fail = [&](const std::string& what) {
    *why = what;
    return false;
  };
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  unsigned char head[8 + 8 + 13];
  if (!readAt(fd, 0, head, sizeof head) || !std::equal(kSignature, kSignature + 8, head))
    return fail("not a PNG file");
  if (bigEndian32(head + 8) != 13 || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
    return fail("no image header");
  const uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
  if (w != static_cast<uint32_t>(width) || h != static_cast<uint32_t>(height)) {
    return fail("the picture is " + sizeText(w, h) + ", the sprite table gives " +
                sizeText(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
  }
  // Walk the chunks by their lengths; a file cut short ends inside one.
  uint64_t at = 8;
  for (;;) {
    unsigned char ch[8];
    if (at + 12 > fileBytes || !readAt(fd, at, ch, sizeof ch))
      return fail("cut short before its end marker");
    const uint64_t length = bigEndian32(ch);
    at += 12 + length;
    if (at > fileBytes) return fail("cut short inside a chunk");
    if (std::string(reinterpret_cast<char*>(ch + 4), 4) == "IEND") return true;
  }
}

// libpng reports through these, never on standard error: an error ends the
// decoding with its message; a warning (about an ancillary chunk) leaves
// the picture whole and is not worth a word.
struct PngSource {
  int fd;
  uint64_t at;  // where the next read starts
  char message[256];
};

[[noreturn]] void pngError(png_structp png, png_const_charp what) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", what);
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  errno = 0;
  if (!readAt(source->fd, source->at, data, size)) png_error(png, errno ? std::strerror(errno) : "cut short");
  source->at += size;
}

// The decoding itself; an error of libpng's jumps back out of it, with the
// message in the source and the surface, if one was made, in `out`. Kept
// apart so that nothing of this function's own is needed after the jump.
bool decodePng(png_structp png, png_infop info, int width, int height, SDL_Surface** out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
  if (w != static_cast<png_uint_32>(width) || h != static_cast<png_uint_32>(height))
    png_error(png, "its size changed since the game started");
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const bool alpha = png_get_channels(png, info) == 4;
  *out = SDL_CreateRGBSurfaceWithFormat(0, width, height, alpha ? 32 : 24,
                                        alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
  if (!*out) png_error(png, "out of memory");
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y)
      png_read_row(png, static_cast<png_bytep>((*out)->pixels) + static_cast<size_t>(y) * (*out)->pitch,
                   nullptr);
  png_read_end(png, nullptr);
  return true;
}

// Decodes a PNG file of the given size into 8-bit RGB or RGBA samples as
// the file holds them (no gamma applied): palettes, grey and transparency
// expanded, 16-bit samples cut to their high byte. Null, with `why`, when
// it cannot.
SDL_Surface* readPng(int fd, int width, int height, std::string* why) {
  PngSource source{fd, 0, ""};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *why = "out of memory";
    return nullptr;
  }
  png_set_read_fn(png, &source, pngRead);
  SDL_Surface* surface = nullptr;
  const bool decoded = decodePng(png, info, width, height, &surface);
  png_destroy_read_struct(&png, &info, nullptr);
  if (decoded) return surface;
  if (surface) SDL_FreeSurface(surface);
  *why = source.message;
  return nullptr;
}

}  // namespace

SDL_RWops* rwopsOf(int fd) {
  FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
  if (file && !rw) std::fclose(file);
  if (!file && fd >= 0) ::close(fd);
  return rw;
}

namespace {

// Draws an SVG file at the given size. Drawn to fit, a picture of the same
// shape comes out that size, or a pixel more where the scale does not come
// out even; that pixel is cut off.
SDL_Surface* readSvg(int fd, int width, int height, std::string* why) {
  SDL_RWops* rw = rwopsOf(fd);
  if (!rw) {
    *why = "cannot read it";
    return nullptr;
  }
  SDL_Surface* drawn = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  if (!drawn) {
    *why = IMG_GetError();
    return nullptr;
  }
  if (drawn->w < width || drawn->h < height || drawn->w > width + 1 || drawn->h > height + 1) {
    *why = "drawn at the sprite table's size it is " + sizeText(static_cast<uint32_t>(drawn->w),
                                                               static_cast<uint32_t>(drawn->h)) +
           ", not " + sizeText(static_cast<uint32_t>(width), static_cast<uint32_t>(height)) +
           ": its shape is another";
    SDL_FreeSurface(drawn);
    return nullptr;
  }
  if (drawn->w == width && drawn->h == height) return drawn;
  SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, drawn->format->format);
  if (cut) {
    SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
    SDL_Rect area{0, 0, width, height};
    SDL_BlitSurface(drawn, &area, cut, nullptr);
  } else {
    *why = SDL_GetError();
  }
  SDL_FreeSurface(drawn);
  return cut;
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

bool PictureStore::open(const SpriteTable& sprites, const std::string& dir, uint32_t opaqueFormat,
                        uint32_t alphaFormat, std::string* error) {
  close();
  opaqueFormat_ = opaqueFormat;
  alphaFormat_ = alphaFormat;
  stop_ = false;
  background_ = false;
  failed_ = false;
  failure_.clear();
  auto fail = [&](const std::string& path, const std::string& why) {
    *error = "cannot load " + path + ": " + why;
    slots_.clear();
    return false;
  };
  for (SpriteId id = 0; id < sprites.size(); ++id) {
    const SpriteInfo& info = sprites.info(id);
    auto slot = std::make_unique<Slot>();
    slot->frames = info.frames;
    slot->frameWidth = info.width;
    slot->width = info.frames * info.width;  // bounded by the sprite table
    slot->height = info.height;
    // A baked PNG, else the SVG source itself (slower to decode).
    slot->path = dir + "/" + info.name + ".png";
    std::string why;
    bool missing = false;
    const int fd = openRegularFile(slot->path, &why, &missing, &slot->fileBytes);
    if (fd >= 0) {
      const bool sound = checkPng(fd, slot->fileBytes, slot->width, slot->height, &why);
      ::close(fd);
      if (!sound) return fail(slot->path, why);
    } else if (missing) {
      const std::string svg = dir + "/" + info.name + ".svg";
      const int svgFd = openRegularFile(svg, &why, &missing, &slot->fileBytes);
      if (svgFd < 0)
        return missing ? fail(slot->path, "no such file, nor " + svg) : fail(svg, why);
      ::close(svgFd);
      slot->path = svg;
      slot->svg = true;
    } else {
      return fail(slot->path, why);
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
  queue_.reserve(slots_.size());
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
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
  // The file is opened anew, so it is checked again: it may have been
  // replaced since the game started.
  std::string why;
  SDL_Surface* raw = nullptr;
  const int fd = openRegularFile(slot.path, &why);
  if (fd >= 0 && slot.svg) {
    raw = readSvg(fd, slot.width, slot.height, &why);  // takes the descriptor
  } else if (fd >= 0) {
    raw = readPng(fd, slot.width, slot.height, &why);
    ::close(fd);
  }
  SDL_Surface* converted = nullptr;
  if (raw) {
    // Pictures with alpha that turn out wholly opaque are kept without it,
    // so they are drawn as plain copies in the drawing surface's own format.
    std::vector<bool> opaque(slot.frames, true);
    if (raw->format->Amask) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, alphaFormat_, 0);
      if (argb) {
        opaque = opaqueFrames(argb, slot.frames, slot.frameWidth);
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
