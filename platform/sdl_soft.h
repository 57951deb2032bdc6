#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

namespace plat {

// How a picture is laid onto the canvas.
struct SoftMods {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// Draws pictures into a surface in software, pixel for pixel as SDL's own
// software renderer does (truncated destination rectangles, smooth scaling,
// turning about a centre, mirroring), but keeps its working surfaces from
// one drawing to the next instead of making new ones for every scaled,
// turned or mirrored picture.
class SoftPainter {
 public:
  SoftPainter() = default;
  SoftPainter(const SoftPainter&) = delete;
  SoftPainter& operator=(const SoftPainter&) = delete;
  ~SoftPainter();
  // The canvas, and the 32-bit format with alpha used for turning.
  void setTarget(SDL_Surface* canvas, uint32_t alphaFormat);
  // A rectangle of src placed (and smoothly scaled) at dst.
  void copy(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst, const SoftMods& mods);
  // The same, turned by angle degrees clockwise about centre (relative to
  // dst's corner) and mirrored; smooth scales smoothly, else by nearest
  // pixel. Always blended.
  void copyTurned(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst, double angle,
                  SDL_FPoint centre, bool flipX, bool flipY, bool smooth, const SoftMods& mods);

 private:
  enum Use { kScaled, kStaged, kTurned, kUses };
  // A working surface of at least w x h in the format, kept for reuse.
  SDL_Surface* scratch(Use use, uint32_t format, int w, int h);
  SDL_Surface* canvas_ = nullptr;
  uint32_t alphaFormat_ = SDL_PIXELFORMAT_ARGB8888;
  std::array<SDL_Surface*, kUses * 2> scratch_{};
};

}  // namespace plat
