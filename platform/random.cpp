/*
 * Expands one 64-bit seed into four state words, which next() advances for every draw. irange()
 * and range() only shape its output, and irange() may take several draws for one result.
 */
#include "platform/random.h"

#include <random>

namespace plat {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
// 64 bits of the operating system's entropy, the high half drawn first.
uint64_t osEntropy() {
  std::random_device rd;
  const uint64_t high = rd();
  return (high << 32) ^ rd();
}
}  // namespace

Random::Random(uint64_t seed, bool entropy) : entropy_(entropy) {
  if (entropy_) seed ^= osEntropy();
  this->seed(seed);
}

void Random::seed(uint64_t s) {
  for (auto& w : s_) w = splitmix(s);
}

void Random::reseed() {
  if (!entropy_) return;
  uint64_t fresh = osEntropy();
  for (auto& w : s_) w ^= splitmix(fresh);
  // An all-zero state would stay zero for ever, as next() only shifts, rotates, multiplies and
  // combines its words.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::irange(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting, since hi - lo can overflow an int. For -2 to 3 the span is 6, and
  // a draw of 8 gives -2 + 8 % 6 = 0.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next(); while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

double Random::range(double lo, double hi) {
  // The top 53 bits fit a double exactly, so unit stays below 1.
  const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
  return lo + (hi - lo) * unit;
}

}  // namespace plat
