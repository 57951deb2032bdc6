/*
 * Keeps particle types and systems in slot tables, fills systems with randomly varied particles
 * and draws them by age. The ids handed out are slot numbers, and a destroyed slot is only flagged
 * and later reused, so an old id may come to name a newer object. Destroying a type also removes
 * its particles from the live systems, which lets draw index types_ unchecked. live_ lists the
 * used system slots and is rebuilt on each creation or destruction.
 */
#include <cmath>

#include "platform/particles.h"
#include "platform/backend.h"

namespace plat {
namespace {
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Blends the three low bytes separately and leaves the top byte 0. Halfway from 0x10 to 0x20 is 16
// + 16 * 0.5 = 24, or 0x18. t must lie in 0 to 1, or a channel could spill into its neighbour.
uint32_t mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}
}  // namespace

namespace {
// A free slot of a table with its live flags: the first freed one, else a new
// one at the end. A freed slot is taken again, so a long room's table stays
// small.
template <class T>
size_t takeSlot(std::vector<T>& items, std::vector<bool>& live) {
  // Both vectors must have the same length. A reused slot still holds its old content, so callers
  // reset it.
  size_t slot = 0;
  while (slot < items.size() && live[slot]) ++slot;
  if (slot == items.size()) {
    items.emplace_back();
    live.push_back(false);
  }
  live[slot] = true;
  return slot;
}
}  // namespace

int Particles::createType() {
  const size_t slot = takeSlot(types_, typeLive_);
  types_[slot] = ParticleType{};
  return static_cast<int>(slot);
}

// The pointer lasts only until createType next grows the table.
ParticleType* Particles::type(int id) {
  if (id < 0 || id >= static_cast<int>(types_.size()) || !typeLive_[id]) return nullptr;
  return &types_[id];
}

void Particles::destroyType(int id) {
  if (!type(id)) return;
  typeLive_[id] = false;
  // Particles of a destroyed type go with it.
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (!systemLive_[i]) continue;
    auto& ps = systems_[i].particles;
    // Moves the survivors forward in place, keeping their order, and then cuts off the rest.
    size_t out = 0;
    for (auto& p : ps)
      if (p.type != id) ps[out++] = p;
    ps.resize(out);
  }
}

int Particles::createSystem(uint64_t serial, uint64_t owner) {
  const size_t slot = takeSlot(systems_, systemLive_);
  ParticleSystem& s = systems_[slot];
  s.depth = 0;
  s.serial = serial;
  s.owner = owner;
  s.particles.clear();  // keeps its room for the next bursts
  rebuildLive();
  return static_cast<int>(slot);
}

ParticleSystem* Particles::system(int id) {
  if (id < 0 || id >= static_cast<int>(systems_.size()) || !systemLive_[id]) return nullptr;
  return &systems_[id];
}

void Particles::destroySystem(int id) {
  if (!system(id)) return;
  systemLive_[id] = false;
  systems_[id].particles.clear();
  rebuildLive();
}

void Particles::burst(int sys, double x, double y, int typeId, int count, Random& rng) {
  ParticleSystem* s = system(sys);
  const ParticleType* t = type(typeId);
  if (!s || !t) return;
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.x = x;
    p.y = y;
    // The order of the draws decides which random number each property gets; reordering them
    // changes the burst a given sequence produces.
    const double speed = rng.range(t->speedMin, t->speedMax);
    const double dir = rng.range(t->directionMin, t->directionMax);
    p.vx = speed * std::cos(dir * kDeg);
    // The minus sign makes 90 degrees point towards smaller y: speed 2 gives vy -2.
    p.vy = -speed * std::sin(dir * kDeg);
    p.size = rng.range(t->sizeMin, t->sizeMax);
    p.orientation = rng.range(t->orientationMin, t->orientationMax);
    p.age = 0;
    p.life = rng.irange(t->lifeMin, t->lifeMax);
    p.type = typeId;
    s->particles.push_back(p);
  }
}

int Particles::count(int sys) const {
  if (sys < 0 || sys >= static_cast<int>(systems_.size()) || !systemLive_[sys]) return 0;
  return static_cast<int>(systems_[sys].particles.size());
}

void Particles::draw(const ParticleSystem& s, Graphics& g) const {
  for (const Particle& p : s.particles) {
    const ParticleType& t = types_[p.type];
    if (t.shape == kNoSprite) continue;
    // Runs from 0 at age 0 to 1 at the last step: with life 5, age 2 gives 0.5. A life of 1 would
    // divide by zero, so it takes the end values.
    const double f = p.life > 1 ? static_cast<double>(p.age) / (p.life - 1) : 1.0;
    const double alpha = t.alphaStart + (t.alphaEnd - t.alphaStart) * f;
    const uint32_t colour =
        t.colourStart == t.colourEnd ? t.colourStart : mix(t.colourStart, t.colourEnd, f);
    g.drawSprite(t.shape, 0, p.x, p.y, p.size * t.xscale, p.size * t.yscale, p.orientation, colour,
                 alpha);
  }
}

void Particles::clear() {
  types_.clear();
  typeLive_.clear();
  systems_.clear();
  systemLive_.clear();
  live_.clear();
}

int Particles::liveSystems() const { return static_cast<int>(live_.size()); }

int Particles::liveTypes() const {
  int n = 0;
  for (bool b : typeLive_) n += b;
  return n;
}

// Lists slots in rising order, whatever the order of creation.
void Particles::rebuildLive() {
  live_.clear();
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systemLive_[i]) live_.push_back(static_cast<int>(i));
}

}  // namespace plat
