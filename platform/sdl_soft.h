#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace plat {

// How a picture is laid onto the canvas.
struct SoftMods {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// One drawing of a frame, kept so the next frame can tell what changed.
struct SoftDraw {
  int sprite = -1, frame = 0;
  SDL_Surface* picture = nullptr;  // filled in when it is drawn
  SDL_Rect src{};
  SDL_FRect dst{};
  bool turned = false;  // turned or mirrored (else a plain or scaled copy)
  double angle = 0;     // degrees clockwise
  SDL_FPoint centre{};
  bool flipX = false, flipY = false, smooth = true;
  SoftMods mods;
  SDL_Rect box{};       // every pixel it can touch
  bool sameAs(const SoftDraw& o) const;
};

// Fills in d.box.
void boundDraw(SoftDraw& d);

// Which tiles of the canvas must be drawn again.
class ChangeMap {
 public:
  ChangeMap(int w, int h, int tile);
  void clear();
  void mark(const SDL_Rect& r);
  // Rectangles that do not overlap, covering every marked tile.
  void rects(std::vector<SDL_Rect>* out) const;

 private:
  int w_, h_, tile_, cols_, rows_;
  std::vector<uint8_t> marked_;
};

// Marks where two frames' drawings differ: the boxes of the drawings that
// are not common to both in the same order. A pixel outside them is made by
// the same drawings in the same order, so it is unchanged.
void markChanges(const std::vector<SoftDraw>& before, const std::vector<SoftDraw>& now,
                 ChangeMap* map);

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
  ~SoftPainter() { release(); }
  // Frees the working surfaces.
  void release();
  // The canvas, and the 32-bit format with alpha used for turning.
  void setTarget(SDL_Surface* canvas, uint32_t alphaFormat);
  // Makes the drawing ready (scaled, turned) once; then blit() lays it
  // down inside each clip rectangle. False when it shows nothing.
  bool prepare(const SoftDraw& d);
  void blit(const SDL_Rect& clip);

 private:
  // A rectangle of src placed (and smoothly scaled) at dst.
  void prepareCopy(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst,
                   const SoftMods& mods);
  // The same, turned by angle degrees clockwise about centre (relative to
  // dst's corner) and mirrored; smooth scales smoothly, else by nearest
  // pixel (turns other than by right angles always take the nearest pixel).
  // Always blended.
  void prepareTurned(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst, double angle,
                     SDL_FPoint centre, bool flipX, bool flipY, bool smooth, const SoftMods& mods);
  enum Use { kScaled, kStaged, kTurned, kUses };
  // A working surface of at least w x h in the format, kept for reuse.
  SDL_Surface* scratch(Use use, uint32_t format, int w, int h);
  // The surface's pixels, to be laid down with these mods. SDL makes a new
  // blitting plan (and allocates) whenever a surface's kind of blending
  // changes, so each kind gets a surface of its own over the same pixels.
  SDL_Surface* withMods(SDL_Surface* s, const SoftMods& mods);
  void forget(SDL_Surface* s);
  std::unordered_map<SDL_Surface*, std::array<SDL_Surface*, 8>> views_;
  // Pictures turned by right angles or mirrored (the lightning), kept: the
  // same few are drawn again and again.
  struct Turned {
    SDL_Surface* picture;
    SDL_Rect src;
    int w, h;
    SDL_FPoint centre;
    double angle;
    bool flipX, flipY, smooth;
    SDL_Rect box;
    SDL_Surface* image;
  };
  std::vector<Turned> turned_;  // oldest first
  size_t turnedBytes_ = 0;
  SDL_Surface* canvas_ = nullptr;
  // What prepare() made: a picture, the part of it and where it goes.
  SDL_Surface* ready_ = nullptr;
  SDL_Rect readySrc_{}, readyDst_{};
  bool readyPlainBlend_ = false;
  uint32_t alphaFormat_ = SDL_PIXELFORMAT_ARGB8888;
  std::array<SDL_Surface*, kUses * 2> scratch_{};
};

}  // namespace plat
