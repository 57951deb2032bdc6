#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/random.h"

namespace plat {

class Graphics;

// Parameters of one particle type; each range is drawn once per particle.
struct ParticleType {
  SpriteId shape = kNoSprite;
  double sizeMin = 1, sizeMax = 1;
  double xscale = 1, yscale = 1;
  uint32_t colourStart = 0xFFFFFF, colourEnd = 0xFFFFFF;
  double alphaStart = 1, alphaEnd = 1;
  double speedMin = 0, speedMax = 0;
  double directionMin = 0, directionMax = 0;
  double gravity = 0, gravityDirection = 270;
  double orientationMin = 0, orientationMax = 0;
  bool additive = false;
  int lifeMin = 1, lifeMax = 1;
};

struct Particle {
  double x, y, vx, vy;
  double size, orientation;
  int age, life;
  int type;
};

struct ParticleSystem {
  int depth = 0;
  uint64_t serial = 0;    // draw order among equal depths
  uint64_t owner = 0;     // serial of the owning instance, 0 for none
  std::vector<Particle> particles;
};

// Particle types and systems, owned by the runtime. Handles are small
// integers; a freed handle's slot is taken by the next one made, so owners
// forget a handle when they free it.
class Particles {
 public:
  int createType();
  ParticleType* type(int id);
  void destroyType(int id);

  int createSystem(uint64_t serial, uint64_t owner);
  ParticleSystem* system(int id);
  void destroySystem(int id);

  void burst(int system, double x, double y, int type, int count, Random& rng);
  int count(int system) const;

  // Ages and moves every particle of the systems whose owner is awake.
  template <class Awake>
  void update(Awake awake);
  void draw(const ParticleSystem& s, Graphics& g) const;

  void clear();
  int liveSystems() const;
  int liveTypes() const;
  // Ids of the live systems, in slot order.
  const std::vector<int>& systems() const { return live_; }

 private:
  std::vector<ParticleType> types_;
  std::vector<bool> typeLive_;
  std::vector<ParticleSystem> systems_;
  std::vector<bool> systemLive_;
  std::vector<int> live_;
  void rebuildLive();
};

template <class Awake>
void Particles::update(Awake awake) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  int lastType = -1;
  double gx = 0, gy = 0;  // the last type's gravity as a velocity change
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (!systemLive_[i]) continue;
    ParticleSystem& s = systems_[i];
    if (s.owner != 0 && !awake(s.owner)) continue;
    size_t out = 0;
    for (size_t k = 0; k < s.particles.size(); ++k) {
      Particle p = s.particles[k];
      p.age += 1;
      if (p.age >= p.life) continue;
      p.x += p.vx;
      p.y += p.vy;
      if (p.type != lastType) {
        const ParticleType& t = types_[p.type];
        lastType = p.type;
        gx = t.gravity * std::cos(t.gravityDirection * kDeg);
        gy = -t.gravity * std::sin(t.gravityDirection * kDeg);
      }
      p.vx += gx;
      p.vy += gy;
      s.particles[out++] = p;
    }
    s.particles.resize(out);
  }
}

}  // namespace plat
