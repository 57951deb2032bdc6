#include "platform/sdl_soft.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
constexpr double kPi = 3.14159265358979323846;

void applyMods(SDL_Surface* s, const SoftMods& m) {
  SDL_SetSurfaceColorMod(s, m.r, m.g, m.b);
  SDL_SetSurfaceAlphaMod(s, m.a);
  SDL_SetSurfaceBlendMode(s, m.blend);
}

const SoftMods kPlainCopy{255, 255, 255, 255, SDL_BLENDMODE_NONE};

// Whether a rectangle with a positive size overlaps [0, w) x [0, h).
bool overlaps(const SDL_FRect& r, int w, int h) {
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
    const double sx = box.x + 0.5 - centre.x, sy = box.y + y + 0.5 - centre.y;
    int fx = static_cast<int>((icos * sx - isin * sy) + cx - half);
    int fy = static_cast<int>((isin * sx + icos * sy) + cy - half);
    for (int x = 0; x < box.w; ++x, fx += icos, fy += isin) {
      int px = fx >> 16, py = fy >> 16;
      if (static_cast<unsigned>(px) < static_cast<unsigned>(s.w) &&
          static_cast<unsigned>(py) < static_cast<unsigned>(s.h)) {
        if (flipX) px = s.w - 1 - px;
        if (flipY) py = s.h - 1 - py;
        row[x] = s.p[static_cast<long>(py) * s.stride + px];
      } else {
        row[x] = 0;
      }
    }
  }
}
}  // namespace

SoftPainter::~SoftPainter() {
  for (SDL_Surface* s : scratch_)
    if (s) SDL_FreeSurface(s);
}

void SoftPainter::setTarget(SDL_Surface* canvas, uint32_t alphaFormat) {
  canvas_ = canvas;
  alphaFormat_ = alphaFormat;
}

SDL_Surface* SoftPainter::scratch(Use use, uint32_t format, int w, int h) {
  SDL_Surface*& s = scratch_[use * 2 + (format == alphaFormat_ ? 0 : 1)];
  if (s && s->format->format == format && s->w >= w && s->h >= h) return s;
  // Grown to the largest size asked so far, so it is made only a few times.
  const int nw = std::max(w, s && s->format->format == format ? s->w : 0);
  const int nh = std::max(h, s && s->format->format == format ? s->h : 0);
  if (s) SDL_FreeSurface(s);
  s = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, format);
  return s;
}

void SoftPainter::copy(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst,
                       const SoftMods& mods) {
  if (!overlaps(dst, canvas_->w, canvas_->h)) return;
  SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
             static_cast<int>(dst.h)};
  SDL_Rect s = srcRect;
  if (s.w == d.w && s.h == d.h) {
    applyMods(src, mods);
    SDL_BlitSurface(src, &s, canvas_, &d);
    return;
  }
  if (d.w <= 0 || d.h <= 0) return;
  SDL_Surface* tmp = scratch(kScaled, src->format->format, d.w, d.h);
  if (!tmp) return;
  SDL_Rect r{0, 0, d.w, d.h};
  SDL_SoftStretchLinear(src, &s, tmp, &r);
  applyMods(tmp, mods);
  SDL_BlitSurface(tmp, &r, canvas_, &d);
}

void SoftPainter::copyTurned(SDL_Surface* src, const SDL_Rect& srcRect, const SDL_FRect& dst,
                             double angle, SDL_FPoint centre, bool flipX, bool flipY, bool smooth,
                             const SoftMods& mods) {
  const SDL_Rect fin{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                     static_cast<int>(dst.h)};
  if (fin.w <= 0 || fin.h <= 0) return;

  // The picture to turn: 32 bits with alpha, already at its drawn size.
  Pixels from{static_cast<const uint32_t*>(src->pixels), src->w, src->h, src->pitch / 4};
  const bool asIs = src->format->format == alphaFormat_ && srcRect.x == 0 && srcRect.y == 0 &&
                    srcRect.w == fin.w && srcRect.h == fin.h && src->w == fin.w && src->h == fin.h;
  if (!asIs) {
    SDL_Surface* in = src;
    SDL_Rect inRect = srcRect;
    if (src->format->format != alphaFormat_ && (srcRect.w != fin.w || srcRect.h != fin.h)) {
      SDL_Surface* staged = scratch(kStaged, alphaFormat_, srcRect.w, srcRect.h);
      if (!staged) return;
      SDL_Rect st{0, 0, srcRect.w, srcRect.h};
      applyMods(src, kPlainCopy);
      SDL_BlitSurface(src, &inRect, staged, &st);
      in = staged;
      inRect = st;
    }
    SDL_Surface* scaled = scratch(kScaled, alphaFormat_, fin.w, fin.h);
    if (!scaled) return;
    SDL_Rect sc{0, 0, fin.w, fin.h};
    if (inRect.w == fin.w && inRect.h == fin.h) {
      applyMods(in, kPlainCopy);
      SDL_BlitSurface(in, &inRect, scaled, &sc);
    } else if (smooth) {
      SDL_SoftStretchLinear(in, &inRect, scaled, &sc);
    } else {
      SDL_SoftStretch(in, &inRect, scaled, &sc);
    }
    from = {static_cast<const uint32_t*>(scaled->pixels), fin.w, fin.h, scaled->pitch / 4};
  }

  // The turned picture's box, from its pixel centres' corners.
  const double rad = angle * (kPi / 180.0), sn = std::sin(rad), cs = std::cos(rad);
  double xs[4], ys[4];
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
  int quarter = static_cast<int>(angle / 90);
  const bool right = quarter == angle / 90;
  if (right) {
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
    turnNearest(from, out, stride, box, static_cast<int>(-sn * 65536.0),
                static_cast<int>(cs * 65536.0), flipX, flipY, centre);
  }
  SDL_Rect r{0, 0, box.w, box.h};
  SDL_Rect at{fin.x + box.x, fin.y + box.y, box.w, box.h};
  SoftMods blended = mods;
  blended.blend = SDL_BLENDMODE_BLEND;
  applyMods(turned, blended);
  SDL_BlitSurface(turned, &r, canvas_, &at);
}

}  // namespace plat
