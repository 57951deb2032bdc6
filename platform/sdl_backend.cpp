#include "platform/sdl_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace plat {

constexpr int kRoomW = 720, kRoomH = 1280;

// ------------------------------------------------------------ SdlGraphics

void SdlGraphics::release() {
  for (SDL_Texture* t : textures_)
    if (t) SDL_DestroyTexture(t);
  textures_.clear();
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
}

bool SdlGraphics::init(SDL_Renderer* renderer, const SpriteTable& sprites,
                       const std::string& spriteDir, std::string* error) {
  renderer_ = renderer;
  sprites_ = &sprites;
  canvas_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kRoomW,
                              kRoomH);
  if (!canvas_) {
    *error = std::string("cannot make the drawing surface: ") + SDL_GetError();
    return false;
  }
  textures_.assign(sprites.size(), nullptr);
  for (SpriteId id = 0; id < sprites.size(); ++id) {
    // A baked PNG, else the SVG source itself (slower to load).
    std::string path = spriteDir + "/" + sprites.info(id).name + ".png";
    SDL_Surface* surf = IMG_Load(path.c_str());
    if (!surf) {
      path = spriteDir + "/" + sprites.info(id).name + ".svg";
      surf = IMG_Load(path.c_str());
    }
    if (!surf) {
      *error = "cannot load " + path + ": " + IMG_GetError();
      return false;
    }
    textures_[id] = SDL_CreateTextureFromSurface(renderer, surf);
    SDL_FreeSurface(surf);
    if (!textures_[id]) {
      *error = "cannot make a texture of " + path + ": " + SDL_GetError();
      return false;
    }
    SDL_SetTextureBlendMode(textures_[id], SDL_BLENDMODE_BLEND);
  }
  return true;
}

void SdlGraphics::beginFrame() {
  SDL_SetRenderTarget(renderer_, canvas_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlGraphics::draw(SpriteId s, int, const SDL_Rect& src, double x, double y, double ox,
                       double oy, double xscale, double yscale, double rotation, uint32_t tint,
                       double alpha) {
  SDL_Texture* tex = textures_[s];
  const double ax = std::fabs(xscale), ay = std::fabs(yscale);
  if (ax == 0 || ay == 0 || alpha <= 0) return;
  int flip = SDL_FLIP_NONE;
  if (xscale < 0) {
    flip |= SDL_FLIP_HORIZONTAL;
    ox = src.w - ox;
  }
  if (yscale < 0) {
    flip |= SDL_FLIP_VERTICAL;
    oy = src.h - oy;
  }
  const SDL_FRect dst{static_cast<float>(x - ox * ax), static_cast<float>(y - oy * ay),
                      static_cast<float>(src.w * ax), static_cast<float>(src.h * ay)};
  SDL_SetTextureColorMod(tex, tint & 0xFF, (tint >> 8) & 0xFF, (tint >> 16) & 0xFF);
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
  if (rotation == 0 && flip == SDL_FLIP_NONE) {
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
    return;
  }
  // The software renderer turns a picture pixel by pixel; with smoothing a
  // large turned flash costs about a millisecond, so turned drawings (the
  // flickering lightning flashes and the stars) are sampled without it.
  const bool smooth = std::fmod(rotation, 90) == 0;
  SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const SDL_FPoint centre{static_cast<float>(ox * ax), static_cast<float>(oy * ay)};
  // Rotation here is counter-clockwise on screen; SDL turns clockwise.
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, -rotation, &centre,
                    static_cast<SDL_RendererFlip>(flip));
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

void SdlGraphics::endFrame() {
  SDL_SetRenderTarget(renderer_, nullptr);
  int ow = kRoomW, oh = kRoomH;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const double scale = std::min(static_cast<double>(ow) / kRoomW, static_cast<double>(oh) / kRoomH);
  const int w = static_cast<int>(kRoomW * scale), h = static_cast<int>(kRoomH * scale);
  viewport_ = {(ow - w) / 2, (oh - h) / 2, w, h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, canvas_, nullptr, &viewport_);
  SDL_RenderPresent(renderer_);
}

bool SdlGraphics::readPixels(std::vector<uint8_t>* rgba) {
  rgba->assign(static_cast<size_t>(kRoomW) * kRoomH * 4, 0);
  SDL_SetRenderTarget(renderer_, canvas_);
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba->data(),
                                      kRoomW * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  return rc == 0;
}

bool SdlGraphics::saveScreen(const std::string& path) {
  std::vector<uint8_t> px;
  if (!readPixels(&px)) return false;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kRoomW, kRoomH, 32, kRoomW * 4,
                                                         SDL_PIXELFORMAT_ABGR8888);
  if (!surf) return false;
  const bool ok = IMG_SavePNG(surf, path.c_str()) == 0;
  SDL_FreeSurface(surf);
  return ok;
}

// --------------------------------------------------------------- SdlAudio

void SdlAudio::release() {
  if (open_) Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  chunks_.clear();
  if (open_) Mix_CloseAudio();
  open_ = false;
}

void SdlAudio::init(const std::string& soundDir) {
  dir_ = soundDir;
  open_ = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  if (open_) Mix_AllocateChannels(32);
}

SoundId SdlAudio::load(const std::string& name) {
  Mix_Chunk* chunk = open_ ? Mix_LoadWAV((dir_ + "/" + name + ".wav").c_str()) : nullptr;
  chunks_.push_back(chunk);
  return static_cast<SoundId>(chunks_.size()) - 1;
}

void SdlAudio::play(SoundId s, bool loop, int) {
  if (!open_ || s < 0 || s >= static_cast<SoundId>(chunks_.size()) || !chunks_[s]) return;
  Mix_PlayChannel(-1, chunks_[s], loop ? -1 : 0);
}

void SdlAudio::pause(SoundId s) {
  if (!open_ || s < 0 || s >= static_cast<SoundId>(chunks_.size()) || !chunks_[s]) return;
  // Nothing ever resumes a paused playback, so it is released at once and
  // keeps no mixing channel.
  const int n = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < n; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunks_[s]) Mix_HaltChannel(ch);
}

bool SdlAudio::isPlaying(SoundId s) {
  if (!open_ || s < 0 || s >= static_cast<SoundId>(chunks_.size()) || !chunks_[s]) return false;
  const int n = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < n; ++ch)
    if (Mix_Playing(ch) && !Mix_Paused(ch) && Mix_GetChunk(ch) == chunks_[s]) return true;
  return false;
}

// ------------------------------------------------------------ SdlPlatform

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
  if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (o.softwareRenderer) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  sdlUp_ = true;
  IMG_Init(IMG_INIT_PNG);
  // Sound is optional: without an audio device the game runs silently.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio_.init(assetDir_ + "/sounds");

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
  renderer_ = SDL_CreateRenderer(window_, -1, o.softwareRenderer ? SDL_RENDERER_SOFTWARE : 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  if (!graphics_.init(renderer_, sprites, assetDir_ + "/sprites", error)) return false;

  dataDir_ = o.dataDir;
  if (dataDir_.empty()) {
    if (char* pref = SDL_GetPrefPath("match3", "match3")) {
      dataDir_ = pref;
      SDL_free(pref);
      if (!dataDir_.empty() && dataDir_.back() == '/') dataDir_.pop_back();
    } else {
      dataDir_ = ".";
    }
  }
  return true;
}

Services SdlPlatform::services() {
  return servicesWith(graphics_, audio_, ads_, kOsDesktop, assetDir_, dataDir_);
}

void SdlPlatform::toRoom(double wx, double wy, double* rx, double* ry) const {
  // Window points to output pixels (they differ on high-density screens),
  // then into the letterboxed room.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const double px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
  const SDL_Rect v = graphics_.viewport();
  *rx = std::floor((px - v.x) * kRoomW / std::max(1, v.w));
  *ry = std::floor((py - v.y) * kRoomH / std::max(1, v.h));
}

bool SdlPlatform::pumpEvents(Runtime& rt) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    double rx, ry;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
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
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        toRoom(e.tfinger.x * ww, e.tfinger.y * wh, &rx, &ry);
        if (e.type == SDL_FINGERDOWN) rt.pointerDown(rx, ry);
        if (e.type == SDL_FINGERMOTION) rt.pointerMove(rx, ry);
        if (e.type == SDL_FINGERUP) rt.pointerUp();
        break;
      }
      default: break;
    }
  }
  return open;
}

void SdlPlatform::run(Runtime& rt, int64_t maxFrames) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double period = freq / 60.0;
  double next = static_cast<double>(SDL_GetPerformanceCounter());
  for (int64_t n = 0; !rt.ended() && (maxFrames <= 0 || n < maxFrames); ++n) {
    if (!pumpEvents(rt)) break;
    rt.runFrame();
    next += period;
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (now > next + 5 * period) next = now;  // fell far behind: do not race to catch up
    const double waitMs = (next - now) * 1000.0 / freq;
    if (waitMs >= 1) SDL_Delay(static_cast<Uint32>(waitMs));
  }
}

}  // namespace plat
