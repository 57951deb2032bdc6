/*
 * Draws sprites onto a 32-bit canvas in software and works out which parts of it must be drawn
 * again. Each drawing gets a bounding box; comparing two frames' lists marks tiles in a map, which
 * are merged into rectangles. The painter works in two steps: preparing scales or turns the source
 * where needed and leaves a surface with its source and target rectangles, and blitting puts that
 * on the canvas through a clip, so one preparation can serve several rectangles. Prepared pixels
 * may lie in scratch surfaces that the next preparation overwrites, so a drawing must be blitted
 * before another is prepared.
 */
#include "platform/sdl_soft.h"

#include <algorithm>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat {

namespace {
constexpr double kPi = 3.14159265358979323846;

void applyMods(SDL_Surface* s, const SoftMods& m) {
  SDL_SetSurfaceColorMod(s, m.r, m.g, m.b);
  SDL_SetSurfaceAlphaMod(s, m.a);
  SDL_SetSurfaceBlendMode(s, m.blend);
}

// Moves pixels with their alpha unchanged, for filling scratch surfaces rather than for drawing on
// the canvas.
const SoftMods kPlainCopy{255, 255, 255, 255, SDL_BLENDMODE_NONE};

// Whether a rectangle with a positive size overlaps [0, w) x [0, h).
bool overlaps(const SDL_FRect& r, int w, int h) {
  // Written as a negated test so that a NaN size is turned away too.
  if (!(r.w > 0 && r.h > 0)) return false;
  return std::min(r.x + r.w, static_cast<float>(w)) > std::max(r.x, 0.0f) &&
         std::min(r.y + r.h, static_cast<float>(h)) > std::max(r.y, 0.0f);
}

struct Pixels {
  const uint32_t* p;
  int w, h, stride;  // stride in pixels
};

// A turn by a multiple of 90 degrees, mirrored as asked: a pure reordering
// of pixels (quarter: 0 to 3 clockwise quarter turns).
void turnQuarter(const Pixels& s, uint32_t* d, int dstride, int dw, int dh, int quarter, bool flipX,
                 bool flipY) {
  // incX is the step in the source for one pixel to the right in the result. incY is added after a
  // full row, so it takes back that row's steps and moves on by one line. This holds only when dw
  // and dh are the turned size. For a 3 x 2 source with stride 3 and one quarter turn, incX is -3
  // and incY is 7; starting at 3, the rows read 3 0, 4 1 and 5 2, the left column from the bottom
  // up first.
  const long pitch = flipY ? -s.stride : s.stride;
  const long step = flipX ? -1 : 1;
  long incX, incY;
  int signX, signY;
  switch (quarter) {
    case 0: incX = step; incY = pitch - s.w * incX; signX = signY = 1; break;
    case 1: incX = -pitch; incY = step - incX * s.h; signX = 1; signY = -1; break;
    case 2: incX = -step; incY = -s.w * incX - pitch; signX = signY = -1; break;
    default: incX = pitch; incY = -incX * s.h - step; signX = -1; signY = 1; break;
  }
  // The signs pick the source corner that lands at the top left of the result: a negative signX
  // starts in the last column, a negative signY in the last row. Mirroring swaps the side.
  if (flipX) signX = -signX;
  if (flipY) signY = -signY;
  long at = 0;
  if (signX < 0) at += s.w - 1;
  if (signY < 0) at += static_cast<long>(s.h - 1) * s.stride;
  for (int y = 0; y < dh; ++y, at += incY) {
    uint32_t* row = d + static_cast<long>(y) * dstride;
    for (int x = 0; x < dw; ++x, at += incX) row[x] = s.p[at];
  }
}

// Any other turn, sampling the nearest source pixel in 16.16 fixed point
// from each destination pixel's centre; pixels outside the source stay clear.
void turnNearest(const Pixels& s, uint32_t* d, int dstride, const SDL_Rect& box, int isin, int icos,
                 bool flipX, bool flipY, SDL_FPoint centre) {
  const int half = 1 << 15;
  const int cx = static_cast<int>(centre.x * 65536.0), cy = static_cast<int>(centre.y * 65536.0);
  for (int y = 0; y < box.h; ++y) {
    uint32_t* row = d + static_cast<long>(y) * dstride;
    // Each row starts afresh from doubles, so the rounding of the fixed-point steps does not build
    // up from row to row. Taking off half a pixel turns a centre back into an index: with no turn,
    // the first pixel's centre 0.5 becomes 0.
    const double sx = box.x + 0.5 - centre.x, sy = box.y + y + 0.5 - centre.y;
    int fx = static_cast<int>((icos * sx - isin * sy) + cx - half);
    int fy = static_cast<int>((isin * sx + icos * sy) + cy - half);
    for (int x = 0; x < box.w; ++x, fx += icos, fy += isin) {
      int px = fx >> 16, py = fy >> 16;
      // As unsigned numbers, negative coordinates become huge, so one comparison checks both ends.
      // Mirroring comes after the test and stays in range.
      if (static_cast<unsigned>(px) < static_cast<unsigned>(s.w) &&
          static_cast<unsigned>(py) < static_cast<unsigned>(s.h)) {
        if (flipX) px = s.w - 1 - px;
        if (flipY) py = s.h - 1 - py;
        row[x] = s.p[static_cast<long>(py) * s.stride + px];
      } else {
        // The scratch surface still holds an earlier picture, so clear pixels must be written as
        // well.
        row[x] = 0;
      }
    }
  }
}
// One pixel blended by its own alpha, as SDL's ARGB blitter does it: kept
// when clear, copied when opaque, else each channel s*a/256 + d*(255-a)/256.
inline uint32_t blendPixel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    // The alpha channel is weighted by 255 instead of by itself. For a colour channel with s =
    // 200, d = 100 and a = 128 the sum is 100 + 49 = 149. The two parts never add up to more than
    // 255, so nothing carries into the next channel.
    const uint32_t m = shift == 24 ? 255 : a;
    out |= (((sc * m) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
  }
  return out;
}

// A row of ARGB pixels blended onto a row of (A)RGB ones, four at a time.
void blendRow(const uint32_t* src, uint32_t* dst, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i ff = _mm_set1_epi16(0xFF);
  // Or-ing this into the weights makes them 255 in the alpha lanes, as the one-pixel version does.
  const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a32, zero);
    // Four clear pixels leave the target as it is, so it is neither read nor written.
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i full = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    const __m128i a2 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));  // a in both halves
    // Spreads each pixel's alpha over its four 16-bit channel lanes, two pixels to a register.
    const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
    auto half = [&](__m128i sv, __m128i dv, __m128i av) {
      // For values from 0 to 255 this is 255 - a. The products reach at most 255 * 255 = 65025,
      // which fits an unsigned 16-bit lane, so the low half of the multiplication is enough.
      const __m128i inv = _mm_xor_si128(av, ff);
      const __m128i mul = _mm_or_si128(av, alphaLane);
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sv, mul), 8),
                           _mm_srli_epi16(_mm_mullo_epi16(dv, inv), 8));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLo);
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHi);
    __m128i out = _mm_packus_epi16(lo, hi);
    // The formula alone would dim opaque pixels (255 * 255 / 256 gives 254) and change the target
    // under clear ones, so both cases are put back exactly by mask.
    out = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, out));
    out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  // The last one to three pixels, or the whole row where SSE2 is not available.
  for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}
}  // namespace

// The box is not compared, as boundDraw() derives it from the position, angle and centre that are.
// Numbers must match exactly; a tiny difference merely costs a redraw.
bool SoftDraw::sameAs(const SoftDraw& o) const {
  return sprite == o.sprite && frame == o.frame && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
         src.h == o.src.h && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
         dst.h == o.dst.h && turned == o.turned && angle == o.angle && centre.x == o.centre.x &&
         centre.y == o.centre.y && flipX == o.flipX && flipY == o.flipY && smooth == o.smooth &&
         mods.r == o.mods.r && mods.g == o.mods.g && mods.b == o.mods.b && mods.a == o.mods.a;
}

void boundDraw(SoftDraw& d) {
  // Cut to whole pixels just as the painter does it, so the box describes the place really drawn
  // to.
  const SDL_Rect fin{static_cast<int>(d.dst.x), static_cast<int>(d.dst.y),
                     static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
  if (!d.turned) {
    d.box = fin;
    return;
  }
  // The corners turned about the centre, with a margin for rounding.
  const double rad = d.angle * (kPi / 180.0), sn = std::sin(rad), cs = std::cos(rad);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of i picks the right edge and bit 1 the bottom edge, which gives the four corners.
    const double px = (i & 1 ? static_cast<float>(fin.w) : 0.0f) - d.centre.x,
                 py = (i & 2 ? static_cast<float>(fin.h) : 0.0f) - d.centre.y;
    const double x = cs * px - sn * py + d.centre.x, y = sn * px + cs * py + d.centre.y;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  // Two pixels are added on every side: a 100 x 50 drawing at (10, 20) marked as turned, with
  // angle 0 about its middle, gets the box 8, 18, 104 x 54.
  const int x0 = fin.x + static_cast<int>(std::floor(minX)) - 2;
  const int y0 = fin.y + static_cast<int>(std::floor(minY)) - 2;
  d.box = {x0, y0, fin.x + static_cast<int>(std::ceil(maxX)) + 2 - x0,
           fin.y + static_cast<int>(std::ceil(maxY)) + 2 - y0};
}

// Sizes are rounded up to whole tiles: 720 pixels in tiles of 32 make 23 columns, the last only 16
// wide. The marks are sized from cols_ and rows_, so those must be declared before marked_.
ChangeMap::ChangeMap(int w, int h, int tile)
    : w_(w), h_(h), tile_(tile), cols_((w + tile - 1) / tile), rows_((h + tile - 1) / tile),
      marked_(static_cast<size_t>(cols_) * rows_, 0) {}

void ChangeMap::clear() { std::fill(marked_.begin(), marked_.end(), 0); }

void ChangeMap::mark(const SDL_Rect& r) {
  // The far edges are exclusive, hence the - 1 below: a rectangle at x = 30 with width 4 ends at
  // 34 and marks columns 0 and 1. The test drops empty rectangles and ones wholly off the canvas.
  const int x0 = std::max(0, r.x) / tile_, y0 = std::max(0, r.y) / tile_;
  const int x1 = std::min(w_, r.x + r.w), y1 = std::min(h_, r.y + r.h);
  if (x1 <= 0 || y1 <= 0 || x1 <= r.x || y1 <= r.y) return;
  for (int ty = y0; ty <= (y1 - 1) / tile_; ++ty)
    for (int tx = x0; tx <= (x1 - 1) / tile_; ++tx) marked_[static_cast<size_t>(ty) * cols_ + tx] = 1;
}

void ChangeMap::rects(std::vector<SDL_Rect>* out) const {
  out->clear();
  // Runs of marked tiles along each row; a run just like one of the row
  // above lengthens that rectangle instead.
  size_t rowStart = 0;  // first rectangle that ends on the row above
  // Every marked tile ends up in exactly one rectangle. That matters to a caller who blends
  // through them: pixels covered twice would be blended twice.
  for (int ty = 0; ty < rows_; ++ty) {
    const size_t rowEnd = out->size();
    const int y = ty * tile_, h = std::min(tile_, h_ - y);
    for (int tx = 0; tx < cols_;) {
      if (!marked_[static_cast<size_t>(ty) * cols_ + tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < cols_ && marked_[static_cast<size_t>(ty) * cols_ + end]) ++end;
      const int x = tx * tile_, w = std::min(end * tile_, w_) - x;
      bool grown = false;
      // Only rectangles from before this row are looked at, and one grows only if it has the same
      // left edge and width and ends exactly where this row begins.
      for (size_t k = rowStart; k < rowEnd; ++k) {
        SDL_Rect& r = (*out)[k];
        if (r.x == x && r.w == w && r.y + r.h == y) {
          r.h += h;
          grown = true;
          break;
        }
      }
      if (!grown) out->push_back({x, y, w, h});
      tx = end;
    }
    // Rectangles that did not grow on this row are finished.
    size_t keep = rowStart;
    // Swaps finished rectangles to the front, so that those from keep onwards all reach this row's
    // bottom and are the only ones the next row has to search.
    for (size_t k = rowStart; k < out->size(); ++k)
      if ((*out)[k].y + (*out)[k].h != y + h) std::swap((*out)[keep++], (*out)[k]);
    rowStart = keep;
  }
}

void markChanges(const std::vector<SoftDraw>& before, const std::vector<SoftDraw>& now,
                 ChangeMap* map) {
  // A greedy walk along both lists: a drawing missing from one side is
  // passed over when the other side's drawing turns up a few places on.
  constexpr size_t kLook = 8;
  size_t i = 0, j = 0;
  auto findIn = [](const std::vector<SoftDraw>& v, size_t from, const SoftDraw& d) {
    for (size_t k = from; k < v.size() && k < from + kLook; ++k)
      if (v[k].sameAs(d)) return k;
    return v.size();
  };
  while (i < before.size() && j < now.size()) {
    if (before[i].sameAs(now[j])) {
      ++i;
      ++j;
      continue;
    }
    // With A C before and A B C now, C is found one place on in the new list, so only B's box is
    // marked. The next round then pairs the two Cs.
    const size_t k = findIn(now, j + 1, before[i]);
    if (k < now.size()) {
      for (; j < k; ++j) map->mark(now[j].box);
      continue;
    }
    // The reverse case: with A B C before and A C now, B's old box is marked so that its place is
    // drawn again without it.
    const size_t l = findIn(before, i + 1, now[j]);
    if (l < before.size()) {
      for (; i < l; ++i) map->mark(before[i].box);
      continue;
    }
    // Neither turns up on the other side, so this is taken as one drawing that changed: its old
    // place must be cleared and its new one drawn.
    map->mark(before[i++].box);
    map->mark(now[j++].box);
  }
  for (; i < before.size(); ++i) map->mark(before[i].box);
  for (; j < now.size(); ++j) map->mark(now[j].box);
}

bool SoftPainter::prepare(const SoftDraw& d) {
  // Stays null when the drawing is off the canvas or a surface cannot be made; blit() then does
  // nothing.
  ready_ = nullptr;
  if (d.turned)
    prepareTurned(d.picture, d.src, d.dst, d.angle, d.centre, d.flipX, d.flipY, d.smooth, d.mods);
  else
    prepareCopy(d.picture, d.src, d.dst, d.mods);
  const SDL_PixelFormat* f = ready_ ? ready_->format : nullptr;
  const SDL_PixelFormat* c = canvas_->format;
  // blendRow() knows no tint or fading, so all four modifiers must be 255. Turned pictures qualify
  // whatever blend mode was asked for, because prepareTurned() makes them blend.
  readyPlainBlend_ = f && f->format == SDL_PIXELFORMAT_ARGB8888 && c->BytesPerPixel == 4 &&
                     c->Rmask == f->Rmask && c->Gmask == f->Gmask && c->Bmask == f->Bmask &&
                     (d.turned || d.mods.blend == SDL_BLENDMODE_BLEND) && d.mods.r == 255 &&
                     d.mods.g == 255 && d.mods.b == 255 && d.mods.a == 255;
  return ready_ != nullptr;
}

void SoftPainter::blit(const SDL_Rect& clip) {
  if (!ready_) return;
  // Plain blending of an ARGB picture onto a canvas of the same layout is
  // done here, several pixels at a time; everything else by SDL.
  if (readyPlainBlend_) {
    const SDL_Rect bounds{0, 0, canvas_->w, canvas_->h};
    SDL_Rect area;
    // The rows are written straight to memory, so the area must be cut to the canvas as well as to
    // the clip.
    if (!SDL_IntersectRect(&readyDst_, &clip, &area) || !SDL_IntersectRect(&area, &bounds, &area))
      return;
    // Moves the source along with what was cut off: a target starting at x = -10 and clipped at 0
    // begins 10 pixels into the source.
    const int sx = readySrc_.x + area.x - readyDst_.x, sy = readySrc_.y + area.y - readyDst_.y;
    for (int y = 0; y < area.h; ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ready_->pixels) +
                                                           static_cast<long>(sy + y) * ready_->pitch) + sx;
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) +
                                             static_cast<long>(area.y + y) * canvas_->pitch) + area.x;
      blendRow(from, to, area.w);
    }
    return;
  }
  SDL_SetClipRect(canvas_, &clip);
  // SDL writes the clipped rectangle back into the target it is given, so copies are passed and
  // the prepared ones stay good for the next clip.
  SDL_Rect src = readySrc_, dst = readyDst_;
  SDL_BlitSurface(ready_, &src, canvas_, &dst);
  SDL_SetClipRect(canvas_, nullptr);
}

void SoftPainter::release() {
  // Views borrow their base surface's pixels, so freeing one leaves the picture itself alone.
  for (auto& [base, views] : views_)
    for (SDL_Surface* v : views)
      if (v) SDL_FreeSurface(v);
  views_.clear();
  for (Turned& t : turned_) SDL_FreeSurface(t.image);
  turned_.clear();
  turnedBytes_ = 0;
  for (SDL_Surface*& s : scratch_) {
    if (s) SDL_FreeSurface(s);
    s = nullptr;
  }
  ready_ = nullptr;
}

SDL_Surface* SoftPainter::withMods(SDL_Surface* s, const SoftMods& m) {
  // A number from 0 to 7 for whether the view blends (1), tints (2) and fades (4): an untinted
  // blend at half alpha is 5. Drawings of one kind share a view and only its values change.
  const int kind = (m.blend == SDL_BLENDMODE_NONE ? 0 : 1) | ((m.r & m.g & m.b) != 255 ? 2 : 0) |
                   (m.a != 255 ? 4 : 0);
  SDL_Surface*& v = views_[s][kind];
  // The view shares the pixels instead of copying them, so a scratch surface filled again later
  // shows its new content through the same view.
  if (!v)
    v = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, s->format->format);
  if (v) applyMods(v, m);
  return v;
}

// Must run before a surface with views is freed. Views are found by address, and a new surface at
// the same address would otherwise get views onto freed pixels.
void SoftPainter::forget(SDL_Surface* s) {
  auto it = views_.find(s);
  if (it == views_.end()) return;
  for (SDL_Surface* v : it->second)
    if (v) SDL_FreeSurface(v);
  views_.erase(it);
}

// The canvas is borrowed and release() does not free it. It has to be set before anything is
// prepared, since preparing reads its size and format.
void SoftPainter::setTarget(SDL_Surface* canvas, uint32_t alphaFormat) {
  canvas_ = canvas;
  alphaFormat_ = alphaFormat;
}

SDL_Surface* SoftPainter::scratch(Use use, uint32_t format, int w, int h) {
  // Each use has two places, one for the alpha format and one for any other. The surface may be
  // larger than asked for and still hold old pixels, so callers keep to their own rectangle.
  SDL_Surface*& s = scratch_[use * 2 + (format == alphaFormat_ ? 0 : 1)];
  if (s && s->format->format == format && s->w >= w && s->h >= h) return s;
  // Grown to the largest size asked so far, so it is made only a few times.
  const int nw = std::max(w, s && s->format->format == format ? s->w : 0);
  const int nh = std::max(h, s && s->format->format == format ? s->h : 0);
  if (s) {
    forget(s);
    SDL_FreeSurface(s);
  }
  s = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, format);
  return s;
}

void SoftPainter::prepareCopy(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst,
                              const SoftMods& mods) {
  if (!overlaps(dst, canvas_->w, canvas_->h)) return;
  SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
             static_cast<int>(dst.h)};
  SDL_Rect s = srcRect;
  if (s.w == d.w && s.h == d.h) {
    ready_ = withMods(src, mods);
    readySrc_ = s;
    readyDst_ = d;
    return;
  }
  // A size below one pixel, such as 0.6, passes the overlap test but is cut to 0 here.
  if (d.w <= 0 || d.h <= 0) return;
  // Keeps the source's format because SDL's stretching needs the same format on both sides.
  SDL_Surface* tmp = scratch(kScaled, src->format->format, d.w, d.h);
  if (!tmp) return;
  SDL_Rect r{0, 0, d.w, d.h};
  SDL_SoftStretchLinear(src, &s, tmp, &r);
  ready_ = withMods(tmp, mods);
  readySrc_ = r;
  readyDst_ = d;
}

void SoftPainter::prepareTurned(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst,
                                double angle, SDL_FPoint centre, bool flipX, bool flipY,
                                bool smooth, const SoftMods& mods) {
  const SDL_Rect fin{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                     static_cast<int>(dst.h)};
  if (fin.w <= 0 || fin.h <= 0) return;
  SoftMods blended = mods;
  // The box around a turned picture has clear corners, so even an opaque picture must be blended.
  blended.blend = SDL_BLENDMODE_BLEND;
  int quarter = static_cast<int>(angle / 90);
  // True only for exact multiples of 90: 450 gives quarter 5 and matches, while 45 gives 0 against
  // 0.5 and does not.
  const bool right = quarter == angle / 90;
  auto use = [&](SDL_Surface* image, const SDL_Rect& box) {
    ready_ = withMods(image, blended);
    readySrc_ = {0, 0, box.w, box.h};
    readyDst_ = {fin.x + box.x, fin.y + box.y, box.w, box.h};
  };
  if (right) {
    // Everything that shapes the turned pixels is part of the match. Tint and alpha are left out
    // because they are applied through the view, so one kept image serves them all.
    for (const Turned& t : turned_) {
      if (t.picture == src && t.src.x == srcRect.x && t.src.y == srcRect.y &&
          t.src.w == srcRect.w && t.src.h == srcRect.h && t.w == fin.w && t.h == fin.h &&
          t.centre.x == centre.x && t.centre.y == centre.y && t.angle == angle &&
          t.flipX == flipX && t.flipY == flipY && t.smooth == smooth) {
        use(t.image, t.box);
        return;
      }
    }
  }

  // The picture to turn: 32 bits with alpha, already at its drawn size.
  Pixels from{static_cast<const uint32_t*>(src->pixels), src->w, src->h, src->pitch / 4};
  const bool asIs = src->format->format == alphaFormat_ && srcRect.x == 0 && srcRect.y == 0 &&
                    srcRect.w == fin.w && srcRect.h == fin.h && src->w == fin.w && src->h == fin.h;
  if (!asIs) {
    SDL_Surface* in = src;
    SDL_Rect inRect = srcRect;
    // A picture in another format that also needs scaling is first converted at its own size, as
    // stretching cannot change the format. Without scaling, the plain copy below converts it in
    // one step.
    if (src->format->format != alphaFormat_ && (srcRect.w != fin.w || srcRect.h != fin.h)) {
      SDL_Surface* staged = scratch(kStaged, alphaFormat_, srcRect.w, srcRect.h);
      if (!staged) return;
      SDL_Rect st{0, 0, srcRect.w, srcRect.h};
      SDL_BlitSurface(withMods(src, kPlainCopy), &inRect, staged, &st);
      in = staged;
      inRect = st;
    }
    SDL_Surface* scaled = scratch(kScaled, alphaFormat_, fin.w, fin.h);
    if (!scaled) return;
    SDL_Rect sc{0, 0, fin.w, fin.h};
    if (inRect.w == fin.w && inRect.h == fin.h) {
      SDL_BlitSurface(withMods(in, kPlainCopy), &inRect, scaled, &sc);
    } else if (smooth) {
      SDL_SoftStretchLinear(in, &inRect, scaled, &sc);
    } else {
      SDL_SoftStretch(in, &inRect, scaled, &sc);
    }
    // Takes the drawn size, not the surface's, which may be larger.
    from = {static_cast<const uint32_t*>(scaled->pixels), fin.w, fin.h, scaled->pitch / 4};
  }

  // The turned picture's box, from its pixel centres' corners.
  const double rad = angle * (kPi / 180.0), sn = std::sin(rad), cs = std::cos(rad);
  double xs[4], ys[4];
  // Pixel centres lie half a pixel away from whole numbers, which keeps rounding noise from
  // shifting the box. A 40 x 30 picture turned by 90 about (20, 15) has centres from 5.5 to 34.5
  // across and -4.5 to 34.5 down, so its box is 5, -5, 30 x 40.
  const double cornersX[4] = {0.5, from.w - 0.5, 0.5, from.w - 0.5};
  const double cornersY[4] = {0.5, 0.5, from.h - 0.5, from.h - 0.5};
  for (int i = 0; i < 4; ++i) {
    const double px = cornersX[i] - centre.x, py = cornersY[i] - centre.y;
    xs[i] = cs * px - sn * py + centre.x;
    ys[i] = sn * px + cs * py + centre.y;
  }
  const int minX = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
  const int maxX = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
  const int minY = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
  const int maxY = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
  SDL_Rect box{minX, minY, maxX - minX, maxY - minY};
  if (right) {
    // Brings any turn into 0 to 3: 5 becomes 1 and -1 becomes 3. The size is then set exactly,
    // because turnQuarter() steps through memory by it.
    quarter %= 4;
    if (quarter < 0) quarter += 4;
    box.w = quarter & 1 ? from.h : from.w;
    box.h = quarter & 1 ? from.w : from.h;
  }
  if (box.w <= 0 || box.h <= 0) return;
  SDL_Surface* turned = scratch(kTurned, alphaFormat_, box.w, box.h);
  if (!turned) return;
  auto* out = static_cast<uint32_t*>(turned->pixels);
  const int stride = turned->pitch / 4;
  if (right) {
    turnQuarter(from, out, stride, box.w, box.h, quarter, flipX, flipY);
  } else {
    // The sine is negated because the sampling runs backwards, from a pixel of the result to its
    // place in the source.
    turnNearest(from, out, stride, box, static_cast<int>(-sn * 65536.0),
                static_cast<int>(cs * 65536.0), flipX, flipY, centre);
  }
  if (!right) {
    use(turned, box);
    return;
  }
  // Kept for the next time, within a bound on their number and memory.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, alphaFormat_);
  if (!image) {
    use(turned, box);
    return;
  }
  // Copied row by row, since the two surfaces can have different pitches.
  for (int y = 0; y < box.h; ++y)
    std::copy_n(out + static_cast<long>(y) * stride, box.w,
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(image->pixels) +
                                            static_cast<long>(y) * image->pitch));
  constexpr size_t kMaxBytes = 16u << 20, kMaxCount = 64;
  turned_.push_back({src, srcRect, fin.w, fin.h, centre, angle, flipX, flipY, smooth, box, image});
  turnedBytes_ += static_cast<size_t>(image->pitch) * image->h;
  // Drops the images made longest ago first. The newest always stays, however large, because it is
  // used just below. Four 720 x 1280 images (about 14.7 million bytes) fit the bound and a fifth
  // pushes out the first.
  while (turned_.size() > 1 && (turnedBytes_ > kMaxBytes || turned_.size() > kMaxCount)) {
    Turned& old = turned_.front();
    turnedBytes_ -= static_cast<size_t>(old.image->pitch) * old.image->h;
    forget(old.image);
    SDL_FreeSurface(old.image);
    turned_.erase(turned_.begin());
  }
  use(image, box);
}

}  // namespace plat
