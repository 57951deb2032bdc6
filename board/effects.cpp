/*
 * Draws lightning bolts and runs star bursts, both through handlers bound to create, alarm and
 * draw events. A bolt keeps no picture between draws: its frames, flips and flash angles are drawn
 * anew from the effects' random source, so it flickers between fixed end points. A burst holds a
 * particle system and a particle type by handle, emits on one alarm, then polls on another until
 * no particle is left and frees both.
 */
#include "board/effects.h"

#include <cmath>

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// fixedFrame() picks an index from 0 to 4, so that bound must change with the number of entries
// here.
constexpr int kFixedFrames[] = {0, 1, 5, 6, 8};
}  // namespace

void draw_thunderbolt_effects_ext(plat::Runtime& rt, double x1, double y1, double x2, double y2,
                                  double s, double a) {
  // A zero s would make L zero, and the segment loop below would never advance.
  if (s <= 0) return;
  const Art& art = rt.context<Game>().art;
  plat::Graphics& gfx = rt.graphics();
  plat::Random& rnd = rt.fxRandom();
  const auto& bolt = rt.spriteInfo(art.bolt);
  const double d = std::hypot(x2 - x1, y2 - y1);
  // Screen y grows downwards, so it is negated here and again in uy to keep angles
  // counterclockwise.
  double theta = std::atan2(-(y2 - y1), x2 - x1) / kDeg;
  if (theta < 0) theta += 360;
  const double L = 450 * s;
  const double r = std::fmod(d, L);
  const double ux = std::cos(theta * kDeg), uy = -std::sin(theta * kDeg);
  auto fixedFrame = [&] { return kFixedFrames[rnd.irange(0, 4)]; };
  auto anyFrame = [&](const plat::SpriteInfo& info) { return rnd.irange(0, info.frames - 1); };
  // A flash draws its angle, then its frame: two draws in one argument list
  // would come in whatever order the compiler picks.
  auto drawFlash = [&](plat::SpriteId id, double x, double y, double scale) {
    const double angle = rnd.range(0, 360);
    const int frame = anyFrame(rt.spriteInfo(id));
    gfx.drawSprite(id, frame, x, y, scale, scale, angle, 0xFFFFFF, a);
  };

  // Start flash.
  drawFlash(art.bolt003, x1, y1, 0.3 * s);
  if (d > 4 * s) {
    // Full segments are L long and the last is cut to fit. At s = 1.5, L is 675: a column bolt of
    // 600 is one cut part, while a row bolt of 680 is one full segment whose remaining 5 is
    // dropped below, being within 4 * s = 6.
    for (double t = 0; t < d; t += L) {
      const double px = x1 + t * ux, py = y1 + t * uy;
      if (t + L <= d) {
        const int f = r < 50 * s ? anyFrame(bolt) : fixedFrame();
        const double ys = rnd.irange(0, 1) ? s : -s;
        gfx.drawSprite(art.bolt, f, px, py, s, ys, theta, 0xFFFFFF, a);
      } else {
        const int f = r > 400 * s ? anyFrame(bolt) : fixedFrame();
        if (d - t <= 4 * s) break;
        // The part's top-left corner is placed so that the sprite's origin
        // lands on P(t), as for a full segment.
        const double vx = std::cos((theta - 90) * kDeg), vy = -std::sin((theta - 90) * kDeg);
        const double cx = px - bolt.xorigin * s * ux - bolt.yorigin * s * vx;
        const double cy = py - bolt.xorigin * s * uy - bolt.yorigin * s * vy;
        gfx.drawSpritePart(art.bolt, f, 0, 0, (d - t) / s + bolt.xorigin, bolt.height, cx, cy, s, s,
                           theta, 0xFFFFFF, a);
      }
    }
  }
  // End flash, two layers at one random scale.
  const double f = rnd.range(0.5, 1.0) * s;
  drawFlash(art.bolt003, x2, y2, f);
  drawFlash(art.bolt002, x2, y2, f);
}

void draw_thunderbolt_effects(plat::Runtime& rt, double x1, double y1, double x2, double y2) {
  draw_thunderbolt_effects_ext(rt, x1, y1, x2, y2, 1, 1);
}

Lightning::Lightning(bool column) : Expiring(15), column_(column) {
  bind(plat::kCreate, &Lightning::initeffect);
  bind(plat::kDraw, &Lightning::drawbolt);
  depth = -8;
}

void Lightning::initeffect() {
  rt().audio().play(game().sd.thunderhit, false, 0);
  live();
}

// A column bolt uses only the instance's x and a row bolt only its y.
void Lightning::drawbolt() {
  if (column_)
    draw_thunderbolt_effects_ext(rt(), x, 340, x, 940, 1.5, 1);
  else
    draw_thunderbolt_effects_ext(rt(), 20, y, 700, y, 1.5, 1);
}

Effect::Effect() {
  bind(plat::kCreate, &Effect::initburst);
  bind(plat::kAlarm1, &Effect::burst);
  bind(plat::kAlarm2, &Effect::poll);
}

Effect::~Effect() { release(); }

void Effect::initburst() {
  Sname = rt().createParticleSystem(this, -10);
  stars = rt().particles().createType();
  plat::ParticleType& t = *rt().particles().type(stars);
  t.shape = art().star;
  t.sizeMin = 0.2;
  t.sizeMax = 0.6;
  t.colourStart = t.colourEnd = 0x00FFFF;
  t.alphaStart = 1;
  t.alphaEnd = 0.1;
  t.speedMin = 2;
  t.speedMax = 4;
  t.directionMin = 0;
  t.directionMax = 180;
  t.gravity = 0.1;
  t.gravityDirection = 270;
  t.orientationMin = 0;
  t.orientationMax = 359;
  t.lifeMin = 15;
  t.lifeMax = 30;
  setAlarm(1, 1);
}

// Polling starts only after the emission, as an earlier poll would count no particles and end the
// effect at once.
void Effect::burst() {
  rt().particles().burst(Sname, x, y, stars, 15, rt().fxRandom());
  setAlarm(2, 1);
}

void Effect::poll() {
  if (rt().particles().count(Sname) > 0) {
    setAlarm(2, 1);
    return;
  }
  release();
  destroy();
}

// Runs from both poll() and the destructor; resetting the handles to -1 makes the second call do
// nothing.
void Effect::release() {
  if (stars >= 0) rt().particles().destroyType(stars);
  if (Sname >= 0) rt().particles().destroySystem(Sname);
  stars = Sname = -1;
}
