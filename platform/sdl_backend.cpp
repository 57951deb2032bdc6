#include "platform/sdl_backend.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/files.h"
#include "platform/regular_file.h"
#include "platform/wav.h"

namespace plat {

constexpr int kRoomW = 720, kRoomH = 1280;

// ------------------------------------------------------------ SdlGraphics

namespace {
// The canvas's format: the window's own where it is a 32-bit one, so that
// showing the canvas is a plain copy; pictures with alpha use the same
// layout with an alpha channel.
uint32_t canvasFormatFor(uint32_t windowFormat) {
  switch (windowFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
      return windowFormat;
    default:
      return SDL_PIXELFORMAT_RGB888;
  }
}

uint32_t alphaFormatFor(uint32_t canvasFormat) {
  return canvasFormat == SDL_PIXELFORMAT_BGR888 || canvasFormat == SDL_PIXELFORMAT_ABGR8888
             ? SDL_PIXELFORMAT_ABGR8888
             : SDL_PIXELFORMAT_ARGB8888;
}

// The black bars beside or above and below the room.
int letterbox(int ow, int oh, const SDL_Rect& v, SDL_Rect bars[4]) {
  int n = 0;
  if (v.x > 0) bars[n++] = {0, 0, v.x, oh};
  if (v.x + v.w < ow) bars[n++] = {v.x + v.w, 0, ow - v.x - v.w, oh};
  if (v.y > 0) bars[n++] = {v.x, 0, v.w, v.y};
  if (v.y + v.h < oh) bars[n++] = {v.x, v.y + v.h, v.w, oh - v.y - v.h};
  return n;
}

bool coversRoom(const SDL_FRect& r) {
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= kRoomW && r.y + r.h >= kRoomH;
}

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

void SdlGraphics::release() {
  finishSaving();
  painter_.release();
  pictures_.close();
  for (SDL_Texture* t : textures_)
    if (t) SDL_DestroyTexture(t);
  textures_.clear();
  if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
  canvasTexture_ = nullptr;
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
}

bool SdlGraphics::init(SDL_Window* window, SDL_Renderer* renderer, const SpriteTable& sprites,
                       const std::string& spriteDir, std::string* error) {
  window_ = window;
  renderer_ = renderer;
  sprites_ = &sprites;
  uint32_t windowFormat = SDL_GetWindowPixelFormat(window);
  if (!renderer_) {
    SDL_Surface* out = SDL_GetWindowSurface(window);
    if (!out) {
      *error = std::string("cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    windowFormat = out->format->format;
    outW_ = out->w;
    outH_ = out->h;
  }
  const uint32_t format = canvasFormatFor(windowFormat);
  if (renderer_) {
    canvasTexture_ =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, kRoomW, kRoomH);
    if (canvasTexture_) SDL_SetTextureBlendMode(canvasTexture_, SDL_BLENDMODE_NONE);
  } else {
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, kRoomW, kRoomH, 32, format);
    if (canvas_) painter_.setTarget(canvas_, alphaFormatFor(format));
  }
  if (!canvasTexture_ && !canvas_) {
    *error = std::string("cannot make the drawing surface: ") + SDL_GetError();
    return false;
  }
  textures_.assign(sprites.size(), nullptr);
  draws_.reserve(512);
  lastDraws_.reserve(512);
  changed_.reserve(64);
  return pictures_.open(sprites, spriteDir, format, alphaFormatFor(format), error);
}

SDL_Texture* SdlGraphics::texture(SpriteId s, const Picture& p) {
  if (!textures_[s]) textures_[s] = SDL_CreateTextureFromSurface(renderer_, p.surface);
  return textures_[s];
}

void SdlGraphics::clearCanvas() {
  clearPending_ = false;
  if (canvas_) {
    SDL_FillRect(canvas_, nullptr, SDL_MapRGB(canvas_->format, 0, 0, 0));
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
}

void SdlGraphics::beginFrame() {
  if (renderer_) SDL_SetRenderTarget(renderer_, canvasTexture_);
  draws_.clear();
  // Cleared when the first drawing does not cover the canvas with opaque
  // pixels (a room's backdrop does).
  clearPending_ = true;
}

void SdlGraphics::draw(SpriteId s, int frame, const SDL_Rect& src, double x, double y, double ox,
                       double oy, double xscale, double yscale, double rotation, uint32_t tint,
                       double alpha) {
  const double ax = std::fabs(xscale), ay = std::fabs(yscale);
  if (ax == 0 || ay == 0 || alpha <= 0) return;
  const bool flipX = xscale < 0, flipY = yscale < 0;
  if (flipX) ox = src.w - ox;
  if (flipY) oy = src.h - oy;
  const SDL_FRect dst{static_cast<float>(x - ox * ax), static_cast<float>(y - oy * ay),
                      static_cast<float>(src.w * ax), static_cast<float>(src.h * ay)};
  SoftMods mods;
  mods.r = tint & 0xFF;
  mods.g = (tint >> 8) & 0xFF;
  mods.b = (tint >> 16) & 0xFF;
  mods.a = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  // Rotation here is counter-clockwise on screen; SDL turns clockwise.
  const double angle = -rotation;
  const bool plain = !flipX && !flipY && static_cast<int>(angle / 360) == angle / 360;
  // The software renderer turns a picture pixel by pixel; turned drawings
  // other than by right angles (the flickering lightning flashes and the
  // stars) are sampled without smoothing, which costs far less.
  const bool smooth = std::fmod(rotation, 90) == 0;
  const SDL_FPoint centre{static_cast<float>(ox * ax), static_cast<float>(oy * ay)};
  if (canvas_) {
    // Drawn at the end of the frame, where it differs from the last one;
    // until then the picture can be decoded beside the frame's work.
    pictures_.request(s);
    SoftDraw d;
    d.sprite = s;
    d.frame = frame;
    d.src = src;
    d.dst = dst;
    d.turned = !plain;
    d.angle = angle;
    d.centre = centre;
    d.flipX = flipX;
    d.flipY = flipY;
    d.smooth = smooth;
    d.mods = mods;
    boundDraw(d);
    draws_.push_back(d);
    return;
  }
  const Picture* pic = pictures_.get(s);
  if (!pic) return;
  // Opaque pictures are plain copies: no blending to do.
  const bool opaque = pic->opaqueFrame[frame] && mods.a == 255;
  if (clearPending_) {
    clearPending_ = false;
    if (!(plain && opaque && coversRoom(dst))) clearCanvas();
  }
  SDL_Texture* tex = texture(s, *pic);
  if (!tex) return;
  SDL_SetTextureColorMod(tex, mods.r, mods.g, mods.b);
  SDL_SetTextureAlphaMod(tex, mods.a);
  SDL_SetTextureBlendMode(tex, plain && opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, plain || smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (plain) {
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
  } else {
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
  }
}

void SdlGraphics::drawSprite(SpriteId s, int frame, double x, double y, double xscale,
                             double yscale, double rotation, uint32_t tint, double alpha) {
  if (s < 0 || s >= static_cast<SpriteId>(textures_.size())) return;
  const SpriteInfo& info = sprites_->info(s);
  frame = ((frame % info.frames) + info.frames) % info.frames;
  const SDL_Rect src{frame * info.width, 0, info.width, info.height};
  draw(s, frame, src, x, y, info.xorigin, info.yorigin, xscale, yscale, rotation, tint, alpha);
}

void SdlGraphics::drawSpritePart(SpriteId s, int frame, double left, double top, double width,
                                 double height, double x, double y, double xscale, double yscale,
                                 double rotation, uint32_t tint, double alpha) {
  if (s < 0 || s >= static_cast<SpriteId>(textures_.size())) return;
  const SpriteInfo& info = sprites_->info(s);
  frame = ((frame % info.frames) + info.frames) % info.frames;
  const int l = std::clamp(static_cast<int>(std::lround(left)), 0, info.width);
  const int t = std::clamp(static_cast<int>(std::lround(top)), 0, info.height);
  const int w = std::clamp(static_cast<int>(std::lround(width)), 0, info.width - l);
  const int h = std::clamp(static_cast<int>(std::lround(height)), 0, info.height - t);
  if (w == 0 || h == 0) return;
  const SDL_Rect src{frame * info.width + l, t, w, h};
  draw(s, frame, src, x, y, 0, 0, xscale, yscale, rotation, tint, alpha);
}

void SdlGraphics::outputSize(int* w, int* h) const {
  *w = outW_;
  *h = outH_;
}

void SdlGraphics::compose() {
  // The pictures, decoded by now or waited for (a failed one is left out).
  size_t kept = 0;
  for (SoftDraw& d : draws_) {
    const Picture* pic = pictures_.get(d.sprite);
    if (!pic) continue;
    d.picture = pic->surface;
    // Opaque pictures are plain copies: no blending to do.
    d.mods.blend =
        pic->opaqueFrame[d.frame] && d.mods.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    draws_[kept++] = d;
  }
  draws_.resize(kept);
  changeMap_.clear();
  if (changesOnly_ && shown_ > 0) markChanges(lastDraws_, draws_, &changeMap_);
  else changeMap_.mark({0, 0, kRoomW, kRoomH});
  changeMap_.rects(&changed_);
  // No clearing under a first drawing that hides the whole room.
  const SoftDraw* first = draws_.empty() ? nullptr : &draws_.front();
  if (!(first && !first->turned && first->mods.blend == SDL_BLENDMODE_NONE &&
        coversRoom(first->dst))) {
    const Uint32 black = SDL_MapRGB(canvas_->format, 0, 0, 0);
    for (const SDL_Rect& r : changed_) SDL_FillRect(canvas_, &r, black);
  }
  // The rectangles do not overlap, so each drawing can be laid into all of
  // them in turn and every pixel still sees the drawings in their order.
  for (const SoftDraw& d : draws_) {
    bool ready = false;
    for (const SDL_Rect& r : changed_) {
      if (!SDL_HasIntersection(&d.box, &r)) continue;
      if (!ready && !(ready = painter_.prepare(d))) break;
      painter_.blit(r);
    }
  }
  std::swap(draws_, lastDraws_);
  draws_.clear();
}

void SdlGraphics::present() {
  SDL_Surface* out = SDL_GetWindowSurface(window_);  // made anew after a resize
  if (!out) return;
  if (out != lastOut_ || out->w != outW_ || out->h != outH_) windowStale_ = true;
  lastOut_ = out;
  outW_ = out->w;
  outH_ = out->h;
  const SDL_Rect v = viewport_;
  SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
  const bool oneToOne = v.w == kRoomW && v.h == kRoomH;
  if (!windowStale_ && oneToOne) {
    // Only what changed goes to the window.
    if (changed_.empty()) return;
    for (SDL_Rect& r : changed_) {
      SDL_Rect at{r.x + v.x, r.y + v.y, r.w, r.h};
      SDL_BlitSurface(canvas_, &r, out, &at);
      r = at;
    }
    SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
    return;
  }
  if (!windowStale_ && changed_.empty()) return;
  SDL_Rect bars[4];
  const int nBars = letterbox(outW_, outH_, v, bars);
  if (nBars) SDL_FillRects(out, bars, nBars, SDL_MapRGB(out->format, 0, 0, 0));
  SDL_Rect at = v;
  if (oneToOne) SDL_BlitSurface(canvas_, nullptr, out, &at);
  else if (out->format->format == canvas_->format->format) SDL_SoftStretchLinear(canvas_, nullptr, out, &at);
  else SDL_BlitScaled(canvas_, nullptr, out, &at);
  SDL_UpdateWindowSurface(window_);
  windowStale_ = false;
}

void SdlGraphics::endFrame() {
  if (canvas_) {
    compose();
    if (SDL_Surface* out = SDL_GetWindowSurface(window_)) {
      outW_ = out->w;
      outH_ = out->h;
    }
  } else {
    if (clearPending_) clearCanvas();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
  }
  const double scale =
      std::min(static_cast<double>(outW_) / kRoomW, static_cast<double>(outH_) / kRoomH);
  const int w = static_cast<int>(kRoomW * scale), h = static_cast<int>(kRoomH * scale);
  viewport_ = {(outW_ - w) / 2, (outH_ - h) / 2, w, h};
  if (canvas_) {
    present();
  } else {
    SDL_Rect bars[4];
    if (const int nBars = letterbox(outW_, outH_, viewport_, bars)) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderFillRects(renderer_, bars, nBars);
    }
    SDL_RenderCopy(renderer_, canvasTexture_, nullptr, &viewport_);
    SDL_RenderPresent(renderer_);
  }
  if (++shown_ == 1) {
    if (envSet("MATCH3_FIRST_PRESENT")) {
      timespec ts{};
      clock_gettime(CLOCK_REALTIME, &ts);
      std::fprintf(stderr, "first present %lld.%09ld (%s drawing, %d of %d pictures decoded)\n",
                   static_cast<long long>(ts.tv_sec), ts.tv_nsec,
                   renderer_ ? "accelerated" : "software", pictures_.decoded(), pictures_.size());
    }
    // What the first frame did not draw is decoded from now on, off the
    // frame loop's thread.
    pictures_.startBackground();
  }
}

bool SdlGraphics::readPixels(std::vector<uint8_t>* rgba) {
  rgba->assign(static_cast<size_t>(kRoomW) * kRoomH * 4, 0);
  int rc;
  if (canvas_) {
    rc = SDL_ConvertPixels(kRoomW, kRoomH, canvas_->format->format, canvas_->pixels,
                           canvas_->pitch, SDL_PIXELFORMAT_ABGR8888, rgba->data(), kRoomW * 4);
  } else {
    SDL_SetRenderTarget(renderer_, canvasTexture_);
    rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba->data(),
                              kRoomW * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  // The canvas is opaque; its alpha channel, where it has one, means nothing.
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  return rc == 0;
}

bool SdlGraphics::saveScreen(const std::string& path) {
  // One picture at a time: a second save waits for the first, which ended
  // long ago in any real use (the overlay saves once when it opens).
  finishSaving();
  // The software canvas is copied as it is and converted on the saving
  // thread; a renderer's picture has to be read here.
  auto px = std::make_shared<std::vector<uint8_t>>();
  uint32_t format = SDL_PIXELFORMAT_ABGR8888;
  if (canvas_) {
    format = canvas_->format->format;
    px->resize(static_cast<size_t>(kRoomW) * kRoomH * 4);
    for (int y = 0; y < kRoomH; ++y)
      std::memcpy(px->data() + static_cast<size_t>(y) * kRoomW * 4,
                  static_cast<const uint8_t*>(canvas_->pixels) + static_cast<size_t>(y) * canvas_->pitch,
                  static_cast<size_t>(kRoomW) * 4);
  } else if (!readPixels(px.get())) {
    return false;
  }
  auto save = [this, px, path, format] {
    if (format != SDL_PIXELFORMAT_ABGR8888) {
      std::vector<uint8_t> rgba(px->size());
      SDL_ConvertPixels(kRoomW, kRoomH, format, px->data(), kRoomW * 4, SDL_PIXELFORMAT_ABGR8888,
                        rgba.data(), kRoomW * 4);
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the canvas is opaque
      px->swap(rgba);
    }
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(px->data(), kRoomW, kRoomH, 32,
                                                           kRoomW * 4, SDL_PIXELFORMAT_ABGR8888);
    // Encoded in memory, then written beside the name and renamed over it,
    // so a link of that name is replaced rather than written through. The
    // buffer holds the pixels uncompressed and then some: more than any
    // PNG of them takes.
    std::string png(px->size() + (size_t{1} << 20), '\0');
    SDL_RWops* rw = surf ? SDL_RWFromMem(png.data(), static_cast<int>(png.size())) : nullptr;
    bool ok = rw && IMG_SavePNG_RW(surf, rw, 0) == 0;
    if (rw) {
      const Sint64 size = SDL_RWtell(rw);
      SDL_RWclose(rw);
      ok = ok && size > 0;
      if (ok) png.resize(static_cast<size_t>(size));
    }
    ok = ok && !writeReplacing(path, png);
    if (surf) SDL_FreeSurface(surf);
    if (!ok) {
      // Said once a run; the picture is for the system, nothing the player sees.
      static bool told = false;
      if (!told) std::fprintf(stderr, "match3: cannot save a screen picture\n");
      told = true;
      saveFailed_ = true;
    }
  };
  // One picture written at a time: the writer takes every temporary file of
  // this process for the name as a leftover.
  saver_.join();
  saver_ = SdlThread(save);
  if (!saver_.joinable()) save();  // no thread to be had: write it here
  return true;
}

bool SdlGraphics::finishSaving() {
  if (saver_.joinable()) saver_.join();
  const bool ok = !saveFailed_;
  saveFailed_ = false;
  return ok;
}

// --------------------------------------------------------------- SdlAudio

void SdlAudio::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  if (reader_.joinable()) reader_.join();
  if (open_) Mix_HaltChannel(-1);
  for (auto& s : sounds_)
    if (s->chunk) Mix_FreeChunk(s->chunk);
  sounds_.clear();
  if (open_) Mix_CloseAudio();
  open_ = false;
}

void SdlAudio::init(const std::string& soundDir) {
  dir_ = soundDir;
  stop_ = false;
  open_ = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  if (open_) Mix_AllocateChannels(32);
}

SoundId SdlAudio::load(const std::string& name) {
  auto sound = std::make_unique<Sound>();
  sound->path = dir_ + "/" + name + ".wav";
  WavInfo info;
  if (readWavInfo(sound->path, &info, &sound->error) && open_) sound->state = kWaiting;
  std::lock_guard<std::mutex> lock(mutex_);
  sounds_.push_back(std::move(sound));
  return static_cast<SoundId>(sounds_.size()) - 1;
}

void SdlAudio::read(Sound& sound, std::unique_lock<std::mutex>& lock) {
  sound.state = kReading;
  lock.unlock();
  // Opened anew and checked again: the file may have been replaced by
  // something that is not a regular file since it was checked.
  std::string why;
  const int fd = openRegularFile(sound.path, &why);
  SDL_RWops* rw = fd >= 0 ? rwopsOf(fd) : nullptr;
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!c) why = "cannot load " + sound.path + ": " + (why.empty() ? Mix_GetError() : why);
  lock.lock();
  sound.chunk = c;
  if (!c) {
    sound.error = why;
    std::fprintf(stderr, "match3: %s\n", why.c_str());
  }
  sound.state = kRead;
  readDone_.notify_all();
}

Mix_Chunk* SdlAudio::chunk(SoundId s) {
  if (!open_ || s < 0) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  if (s >= static_cast<SoundId>(sounds_.size())) return nullptr;
  Sound& sound = *sounds_[s];
  if (sound.state == kWaiting) read(sound, lock);
  readDone_.wait(lock, [&] { return sound.state == kRead; });
  return sound.chunk;
}

Mix_Chunk* SdlAudio::readChunk(SoundId s) {
  if (!open_ || s < 0) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (s >= static_cast<SoundId>(sounds_.size()) || sounds_[s]->state != kRead) return nullptr;
  return sounds_[s]->chunk;
}

void SdlAudio::readAhead() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (size_t i = 0; i < sounds_.size() && !stop_; ++i)
    if (sounds_[i]->state == kWaiting) read(*sounds_[i], lock);
}

void SdlAudio::frameStarted(int64_t frame) {
  // The first frame has been shown: read the rest from now on.
  if (frame == 2 && open_ && !reader_.joinable()) reader_ = SdlThread([this] { readAhead(); });
}

std::string SdlAudio::loadError(SoundId s) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (s < 0 || s >= static_cast<SoundId>(sounds_.size())) return "no such sound";
  return sounds_[s]->error;
}

void SdlAudio::play(SoundId s, bool loop, int) {
  if (Mix_Chunk* c = chunk(s)) Mix_PlayChannel(-1, c, loop ? -1 : 0);
}

void SdlAudio::pause(SoundId s) {
  Mix_Chunk* c = readChunk(s);
  if (!c) return;
  // Nothing ever resumes a paused playback, so it is released at once and
  // keeps no mixing channel.
  const int n = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < n; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
}

void SdlAudio::hold(bool on) {
  if (on == held_) return;
  held_ = on;
  if (!open_) return;
  if (on) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

bool SdlAudio::isPlaying(SoundId s) {
  Mix_Chunk* c = readChunk(s);
  if (!c) return false;
  const int n = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < n; ++ch)
    if (Mix_Playing(ch) && !Mix_Paused(ch) && Mix_GetChunk(ch) == c) return true;
  return false;
}

// ------------------------------------------------------------ SdlPlatform

namespace {
// Whether OpenGL here can only be a software rasteriser, told without
// making a context (which costs a software rasteriser tens of
// milliseconds): no GPU device node at all, or an X server that offers no
// direct rendering (a virtual display such as Xvfb).
bool glSurelyInSoftware(SDL_Window* window) {
  std::error_code ec;
  bool gpuNode = false;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) gpuNode = true;
  if (!gpuNode) return true;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return false;
  using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension"));
  int op, event, err;
  const bool direct = !query || query(wm.info.x11.display, "DRI3", &op, &event, &err) ||
                      query(wm.info.x11.display, "DRI2", &op, &event, &err);
  SDL_UnloadObject(x11);
  return !direct;
}

// Whether a renderer draws on the processor: SDL's own software renderer,
// or OpenGL on a software rasteriser (a virtual machine, a desktop without a
// GPU driver), which costs far more than drawing in software directly.
bool drawsInSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, soft)) return true;
  return false;
}
}  // namespace

SdlPlatform::~SdlPlatform() {
  graphics_.release();
  audio_.release();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlUp_) {
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

bool SdlPlatform::init(const SdlOptions& o, const SpriteTable& sprites, std::string* error) {
  assetDir_ = o.assetDir;
  noDisplay_ = false;
  // The folder for the files is the caller's to choose (the game's is
  // chosen at start, see data_folder.h); never the folder started from.
  dataDir_ = o.dataDir;
  if (dataDir_.empty()) {
    *error = "no folder for the game's files";
    return false;
  }
  // An explicit driver in the environment stands over the hint.
  const bool driverChosen = o.offscreen || envSet("SDL_VIDEODRIVER") || o.offscreenWithoutDisplay;
  if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    noDisplay_ = !driverChosen;
    *error = noDisplay_ ? "no display to open a window on (" + std::string(SDL_GetError()) + ")"
                        : std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  sdlUp_ = true;
  // SDL falls back to drivers that show nothing; those only when asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    noDisplay_ = true;
    *error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  // Sound is optional: without an audio device the game runs silently.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  audio_.init(assetDir_ + "/sounds");

  int h = o.windowHeight;
  if (h <= 0) {
    SDL_Rect usable{0, 0, kRoomW, kRoomH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kRoomW, kRoomH};
    h = std::min(kRoomH, static_cast<int>(usable.h * 0.92));
    if (h < 320) h = kRoomH;
  }
  const int w = h * kRoomW / kRoomH;
  window_ = SDL_CreateWindow("Match Three", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // The cheapest renderer where the game runs: an accelerated one only when
  // it really is the graphics card drawing.
  if (!o.softwareRenderer && !glSurelyInSoftware(window_)) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ && drawsInSoftware(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  // Drawn in software, the canvas goes to the window's own surface, not
  // through a texture of another renderer.
  if (!renderer_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!graphics_.init(window_, renderer_, sprites, assetDir_ + "/sprites", error)) return false;
  return true;
}

Services SdlPlatform::services() {
  return servicesWith(graphics_, audio_, ads_, kOsDesktop, assetDir_, dataDir_);
}

OpenBackend SdlPlatform::opener(const SdlOptions& options) {
  return [this, options](const SpriteTable& sprites, Services* out, std::string* error) {
    if (!init(options, sprites, error)) return false;
    *out = services();
    return true;
  };
}

void SdlPlatform::toRoom(double wx, double wy, double* rx, double* ry) const {
  // Window points to output pixels (they differ on high-density screens),
  // then into the letterboxed room.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  graphics_.outputSize(&ow, &oh);
  const double px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
  const SDL_Rect v = graphics_.viewport();
  *rx = std::floor((px - v.x) * kRoomW / std::max(1, v.w));
  *ry = std::floor((py - v.y) * kRoomH / std::max(1, v.h));
}

bool SdlPlatform::pumpEvents(Runtime& rt) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) open = handle(e, rt) && open;
  return open;
}

bool SdlPlatform::handle(const SDL_Event& e, Runtime& rt) {
  double rx, ry;
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        default: break;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        graphics_.invalidateWindow();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      toRoom(e.button.x, e.button.y, &rx, &ry);
      rt.pointerDown(rx, ry);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      toRoom(e.motion.x, e.motion.y, &rx, &ry);
      rt.pointerMove(rx, ry);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      rt.pointerUp();
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The first finger down is the pointer until it lifts; others are
      // ignored.
      if (e.type == SDL_FINGERDOWN && !fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
      } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
        break;
      }
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      toRoom(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), &rx, &ry);
      if (e.type == SDL_FINGERDOWN) rt.pointerDown(rx, ry);
      if (e.type == SDL_FINGERMOTION) rt.pointerMove(rx, ry);
      if (e.type == SDL_FINGERUP) {
        rt.pointerUp();
        fingerDown_ = false;
      }
      break;
    }
    default: break;
  }
  return true;
}

bool SdlPlatform::waitUntilVisible(Runtime& rt) {
  while (!visible()) {
    // Sleeps until an event comes (the timeout only guards against one
    // that never wakes the wait).
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 1000) && !handle(e, rt)) return false;
    if (!pumpEvents(rt)) return false;
  }
  return true;
}

bool SdlPlatform::run(Runtime& rt, int64_t maxFrames) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double period = freq / 60.0;
  double next = static_cast<double>(SDL_GetPerformanceCounter());
  for (int64_t n = 0; !rt.ended() && (maxFrames <= 0 || n < maxFrames); ++n) {
    if (!pumpEvents(rt)) break;
    if (!visible()) {
      // Like a phone's game in the background: no frame runs (the level's
      // clock stands) and the sound holds until the window is seen again.
      audio_.hold(true);
      if (!waitUntilVisible(rt)) break;
      next = static_cast<double>(SDL_GetPerformanceCounter());
    }
    audio_.hold(false);
    rt.runFrame();
    if (graphics_.pictures().failed()) {
      std::fprintf(stderr, "match3: %s\n", graphics_.failure().c_str());
      return false;
    }
    next += period;
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (now > next + 5 * period) next = now;  // fell far behind: do not race to catch up
    const double waitMs = (next - now) * 1000.0 / freq;
    if (waitMs >= 1) SDL_Delay(static_cast<Uint32>(waitMs));
  }
  return true;
}

}  // namespace plat
