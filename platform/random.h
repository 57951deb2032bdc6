#pragma once
#include <cstdint>
#include <initializer_list>

namespace plat {

// One pseudo-random generator (xoshiro256**), portable and repeatable for a
// given seed. Production builds mix operating-system entropy in at every
// reseed; deterministic builds (tests, scenarios) keep the seeded sequence.
class Random {
 public:
  explicit Random(uint64_t seed = 1, bool entropy = false);

  void seed(uint64_t s);
  // Mixes fresh entropy into the state when the generator was made with
  // entropy; does nothing for a deterministic generator.
  void reseed();

  uint64_t next();
  // Uniform whole number in [lo, hi] (inclusive); lo when hi < lo.
  int irange(int lo, int hi);
  // Uniform real in [lo, hi).
  double range(double lo, double hi);
  template <class T>
  T choose(std::initializer_list<T> values) {
    return *(values.begin() + irange(0, static_cast<int>(values.size()) - 1));
  }

 private:
  uint64_t s_[4];
  bool entropy_;
};

}  // namespace plat
