// synth — renders every sound effect and music loop of the game as a 16-bit,
// 44.1 kHz PCM WAV file.   Usage: synth OUTDIR
//
// All sound is made here from oscillators, filtered noise and a plucked-string
// model. Noise comes from fixed-seed generators, so every run writes the same
// bytes. Music loops are rendered on a circular timeline: note tails, echoes
// and reverb that run past the end wrap around to the start, so the last
// sample joins the first without a click.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Converts between seconds and samples throughout. writeWav puts 44100 into the header as a
// literal, so the two have to change together or the files play at the wrong speed and pitch.
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<double>;

// Rounds to the nearest sample, so 0.35 s becomes 15435. The argument must not be negative,
// because the cast to size_t would turn a negative count into a huge one.
size_t samples(double sec) { return static_cast<size_t>(std::lround(sec * kRate)); }

// Equal temperament around MIDI note 69 at 440 Hz: twelve steps down, note 57, gives 220 Hz.
// Taking a double allows pitches between semitones.
double hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// ------------------------------------------------------------------ basics

// xorshift64*: small, fast and identical on every platform.
class Rng {
 public:
  // The added 1 gives seed 0 the state 1. A state of zero would stay zero under the shifts and
  // xors and produce nothing but zeros.
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53. The result lies in
  // [0, 1) and cannot reach 1.
  double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double bi() { return uni() * 2.0 - 1.0; }

 private:
  uint64_t s_;
};

// Sine lookup by phase in cycles; interpolation error is far below 16-bit noise.
class SineTable {
 public:
  // Fills one entry more than a full cycle, so that operator() can read t_[i + 1] when i is the
  // last index, 4095, without a wrap test.
  SineTable() {
    for (int i = 0; i <= kSize; ++i) t_[i] = std::sin(2.0 * kPi * i / kSize);
  }
  double operator()(double cycles) const {
    // The cast truncates towards zero, so a negative phase leaves a negative fraction that the
    // next line lifts by one cycle. For example -0.25 becomes 0.75, table position 3072, where the
    // sine is -1. Bell modulation can push phases below zero, so this case does occur.
    double c = cycles - static_cast<double>(static_cast<long long>(cycles));
    if (c < 0.0) c += 1.0;
    double x = c * kSize;
    int i = static_cast<int>(x);
    return t_[i] + (t_[i + 1] - t_[i]) * (x - i);
  }

 private:
  static constexpr int kSize = 4096;
  std::array<double, kSize + 1> t_{};
};

// Built during static initialisation, before main runs, and constant afterwards.
const SineTable kSine;

double sn(double cycles) { return kSine(cycles); }

// Band-limiting correction for a discontinuity at phase 0 (polyBLEP).
double blep(double p, double dt) {
  // Here p is a phase in [0, 1) and dt the phase step per sample. Just after the jump the
  // correction runs from -1 at p = 0 back to 0 at p = dt.
  if (p < dt) {
    p /= dt;
    return p + p - p * p - 1.0;
  }
  // Mirror case for the last sample before the jump: the correction climbs from 0 at p = 1 - dt
  // towards +1 at p = 1. Outside these two zones the waveform is left alone.
  if (p > 1.0 - dt) {
    p = (p - 1.0) / dt;
    return p * p + p + p + 1.0;
  }
  return 0.0;
}

// The raw ramp climbs from -1 to +1 and drops by 2 at the wrap. With the correction both sides of
// the drop meet at 0: at p = 0 the value is -1 - (-1) = 0.
double saw(double p, double dt) { return 2.0 * p - 1.0 - blep(p, dt); }

// High for the first half cycle, low for the second. It has two jumps, so the correction is
// applied twice: added for the rising edge at p = 0, and subtracted for the falling edge through
// q, which is p shifted by half a cycle so that this edge lies at q = 0.
double square(double p, double dt) {
  double q = p + 0.5;
  q -= std::floor(q);
  return (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(q, dt);
}

// Uses floor and not truncation, so negative phases also land in the unit range: -0.25 gives 0.75.
double wrap(double p) { return p - std::floor(p); }

// One-pole low-pass: each call moves y towards the input by the fraction a. The state y survives
// set(), so an instance belongs to one signal and has to be called once per sample in time order.
struct OnePole {
  double a = 1.0, y = 0.0;
  explicit OnePole(double fc) { set(fc); }
  // The cutoff is capped at 0.45 of the sample rate, 19845 Hz. A cutoff of 1400 Hz gives a of
  // about 0.18.
  void set(double fc) { a = 1.0 - std::exp(-2.0 * kPi * std::min(fc, 0.45 * kRate) / kRate); }
  double operator()(double x) { return y += a * (x - y); }
};

// State-variable filter (trapezoidal); gives low, band and high pass at once.
struct Svf {
  // The a and k values are coefficients; ic1 and ic2 are the integrator states carried between
  // samples. A default-built filter has zero coefficients and yields zero for lo and bp, so set()
  // has to come before the first sample is filtered.
  double a1 = 0, a2 = 0, a3 = 0, k = 1, ic1 = 0, ic2 = 0;
  double lo = 0, bp = 0, hi = 0;
  Svf() = default;
  Svf(double fc, double q) { set(fc, q); }
  // Replaces the coefficients but keeps the integrator states, which lets callers sweep the cutoff
  // while a sound is running. The clamp keeps tan() away from half the sample rate, where it goes
  // to infinity. A higher q lowers the damping k and narrows the band.
  void set(double fc, double q) {
    fc = std::clamp(fc, 10.0, 0.45 * kRate);
    double g = std::tan(kPi * fc / kRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Takes one input sample and leaves the results in lo, bp and hi, which hold until the next
  // call. Read them after the call, not before.
  void operator()(double v0) {
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    // The states advance after v1 and v2 are computed, since both formulas need the old values.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    lo = v2;
    bp = v1;
    // The high-pass is what remains of the input once the damped band and the low part are taken
    // away.
    hi = v0 - k * v1 - v2;
  }
};

// exp(-t / tau), stepped one sample per call.
class Decay {
 public:
  // Turns the time constant into a factor per call, so elapsed time is counted in calls and not in
  // seconds. A caller that steps it less often than once per sample has to shorten tau to match,
  // as bass() does. tau must be positive.
  explicit Decay(double tau) : k_(std::exp(-1.0 / (tau * kRate))) {}
  double operator()() {
    // The value is returned before it is multiplied, so the first call gives exactly 1.
    double v = v_;
    v_ *= k_;
    return v;
  }

 private:
  double k_, v_ = 1.0;
};

// Envelope of a note held for `gate` seconds, one sample per call: linear
// attack `a`, exponential decay (time constant `d`) towards sustain `s`,
// then a release of `r` seconds.
class Adsr {
 public:
  // Times are converted to sample counts here and stay fractional. Release must be above zero,
  // because operator() divides by it.
  Adsr(double gate, double a, double d, double s, double r)
      : attack_(a * kRate), gate_(gate * kRate), release_(r * kRate), s_(s), decay_(d) {}
  double operator()() {
    double n = n_++;
    // The decay is stepped only once the attack is over, so its first value is 1 and the level
    // carries on from the peak without a jump. held_ records the latest level: with a gate of 4 ms
    // and an attack of 8 ms the release starts from about 0.5.
    if (n < gate_) return held_ = n < attack_ ? n / attack_ : s_ + (1.0 - s_) * decay_();
    double u = (n - gate_) / release_;
    // Squaring (1 - u) makes the release drop quickly and flatten as it reaches zero. From there
    // on the result stays 0, so a wave of gate plus release seconds needs no extra fade.
    return u >= 1.0 ? 0.0 : held_ * (1.0 - u) * (1.0 - u);
  }

 private:
  double attack_, gate_, release_, s_;
  Decay decay_;
  double n_ = 0.0, held_ = 0.0;
};

void normalize(Wave& w, double peak = 1.0) {
  double m = 0.0;
  for (double v : w) m = std::max(m, std::fabs(v));
  // A silent wave is left as it is, which avoids dividing by zero.
  if (m > 0.0)
    for (double& v : w) v *= peak / m;
}

// Raised-cosine fade over the last `sec` seconds, so a sound always ends at zero.
void fadeTail(Wave& w, double sec) {
  // A wave shorter than the fade is faded over its whole length, so the index below cannot go
  // under the start.
  size_t n = std::min(w.size(), samples(sec));
  for (size_t i = 0; i < n; ++i) {
    // Counting from i + 1 makes x exactly 1 on the last sample, where the gain is 0.5 - 0.5 = 0.
    // Starting from i would leave a small step at the end.
    double x = static_cast<double>(i + 1) / static_cast<double>(n);  // 0 → 1 towards the end
    w[w.size() - n + i] *= 0.5 + 0.5 * std::cos(kPi * x);
  }
}

// ------------------------------------------------------------- instruments

// FM bell: a 3.5:1 modulator gives the metallic strike, a 1:1 modulator the
// warm body; both indices fall away so the note settles to a pure tone.
Wave bell(double f, double gate, double decay, double bright = 1.0) {
  const double rel = 0.12;
  // Stops at whichever comes first: six release constants after the gate, or seven decay
  // constants, where about 0.1 % is left. A gate of 1.0 and a decay of 0.1 give 0.7 s, so such a
  // note rings out before its gate ends.
  double len = std::min(gate + 6.0 * rel, 7.0 * decay);
  Wave w(samples(len));
  // Full strength up to 1200 Hz, 0.4 at 3000 Hz and no lower than 0.2 from 6000 Hz up.
  double strike = bright * std::clamp(1200.0 / f, 0.2, 1.0);  // keeps high notes from aliasing
  Decay body(decay), release(rel), d1(0.05), d2(0.5 * decay), d3(0.3 * decay);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The conditional evaluates release() only after the gate, so that decay is first stepped
    // there and starts from 1. Calling it on each sample would make the level jump at the gate.
    double env = std::min(1.0, t / 0.0015) * body() * (t > gate ? release() : 1.0);
    double mod = strike * 2.2 * d1() * sn(3.5 * f * t) + bright * 0.9 * d2() * sn(f * t);
    // The modulation is an angle in radians while sn() takes cycles, hence the division by 2 pi.
    double y = sn(f * t + mod / (2.0 * kPi)) + 0.15 * sn(2.0 * f * t) * d3();
    w[i] = y * env;
  }
  fadeTail(w, 0.005);
  return w;
}

// Karplus-Strong plucked string with an allpass for exact tuning.
// `t60` is the time to fall 60 dB; `bright` (0…1) colours the pluck noise.
Wave pluck(Rng& rng, double f, double gate, double t60, double bright) {
  const double rel = 0.07;
  double len = std::min(gate + 5.0 * rel, t60);
  Wave w(samples(len));
  // A trip round the loop has to last one pitch period. That time is shared between the delay line
  // of n samples, the half sample of the averaging, and the allpass, which supplies the fraction.
  double period = kRate / f - 0.5;  // the two-tap average adds half a sample
  int n = static_cast<int>(period);
  double frac = period - n;
  // Moves one sample from the line to the allpass, keeping the fraction between 0.2 and 1.2. A
  // fraction near 0 would bring c close to 1, where the allpass itself rings. Middle C has a
  // period of about 168.06 after the half sample, so the line gets 167 samples and the allpass
  // 1.06.
  if (frac < 0.2) {
    --n;
    frac += 1.0;
  }
  double c = (1.0 - frac) / (1.0 + frac);
  std::vector<double> line(n);
  OnePole tone(800.0 + bright * 7000.0);
  double mean = 0.0;
  // Filters and stores the noise while summing it. This draws n values from the caller's
  // generator, and n depends on the pitch, so changing a note or the order of plucks alters the
  // noise of whatever is drawn afterwards.
  for (double& v : line) mean += (v = tone(rng.bi()));
  mean /= n;
  double rms = 0.0;
  for (double& v : line) {
    // A constant offset would pass the averaging filter undamped and keep circulating, so it is
    // removed before the loop starts.
    v -= mean;
    rms += v * v;
  }
  rms = std::sqrt(rms / n);
  // Brings each random burst to an RMS of 0.5, so notes of equal gain start equally loud. The
  // floor avoids a division by zero.
  for (double& v : line) v *= 0.5 / std::max(rms, 1e-9);
  // The loop is passed f * t60 times in t60 seconds, and 0.001 is -60 dB. At 220 Hz and 0.9 s that
  // is 198 passes with a factor of about 0.966. The averaging takes a further share of the high
  // partials, so they fade faster.
  double rho = std::pow(0.001, 1.0 / (f * t60));
  double prev = 0.0, apx = 0.0, apy = 0.0;
  int idx = 0;
  Decay release(rel);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double out = line[idx];
    double avg = 0.5 * (out + prev);
    prev = out;
    // First-order allpass: it delays by the fractional part without changing the level. apx and
    // apy hold its previous input and output.
    double ap = c * avg + apx - c * apy;
    apx = avg;
    apy = ap;
    // Written to the slot just read, so this value comes round again after n samples.
    line[idx] = rho * ap;
    if (++idx == n) idx = 0;
    w[i] = out * std::min(1.0, t / 0.001) * (t > gate ? release() : 1.0);
  }
  fadeTail(w, 0.005);
  return w;
}

// Soft lead: square plus triangle through a two-pole low-pass that tracks
// pitch, with vibrato fading in after the attack.
Wave lead(double f, double gate, double vibrato, double bright) {
  const double rel = 0.09;
  Wave w(samples(gate + rel));
  // Cutoffs are multiples of the note's own frequency, which keeps the tone colour alike across
  // the range. At 220 Hz with bright 2.5 they are 550 and 825 Hz.
  OnePole lp1(f * bright), lp2(f * bright * 1.5);
  double p = 0.0;
  Adsr env(gate, 0.008, 0.12, 0.7, rel);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // No vibrato for the first 0.12 s, full depth from 0.32 s, so short notes stay straight.
    double depth = vibrato * std::clamp((t - 0.12) / 0.2, 0.0, 1.0);
    double fi = f * (1.0 + depth * sn(5.5 * t));
    double dt = fi / kRate;
    // The phase is accumulated step by step because the frequency varies. Computing it as fi * t
    // would make the phase jump whenever fi changes.
    p = wrap(p + dt);
    // Triangle from the same phase: -1 at p = 0 and +1 at p = 0.5.
    double tri = 1.0 - 4.0 * std::fabs(p - 0.5);
    double x = lp2(lp1(0.6 * square(p, dt) + 0.7 * tri));
    w[i] = x * env();
  }
  return w;
}

// One voice of a warm pad: band-limited saw, detuned by `cents`, low-passed.
Wave padVoice(double f, double gate, double cents, double cutoff, double startPhase) {
  const double rel = 0.6;
  Wave w(samples(gate + rel));
  // An octave has 1200 cents, so 7 cents raise the pitch by about 0.4 %. Two voices detuned in
  // opposite directions beat slowly against each other.
  double fi = f * std::pow(2.0, cents / 1200.0);
  double dt = fi / kRate, p = startPhase;
  OnePole lp1(cutoff), lp2(cutoff);
  Adsr env(gate, 0.3, 0.6, 0.75, rel);
  for (size_t i = 0; i < w.size(); ++i) {
    p += dt;
    // One subtraction is enough because the step is far below a full cycle. The start phase has to
    // lie in [0, 1).
    if (p >= 1.0) p -= 1.0;
    w[i] = lp2(lp1(saw(p, dt) + 0.5 * sn(p))) * env();
  }
  return w;
}

// Bass: sine fundamental plus a saw whose filter closes after the attack.
Wave bass(double f, double gate, double bright) {
  const double rel = 0.05;
  Wave w(samples(gate + rel));
  Svf lp;
  double dt = f / kRate, p = 0.0;
  Adsr env(gate, 0.004, 0.2, 0.7, rel);
  // Decay counts calls, so the constant is divided by 16 to give a real fall time of 0.07 s.
  Decay sweep(0.07 / 16.0);  // stepped once per 16 samples with the filter
  for (size_t i = 0; i < w.size(); ++i) {
    p += dt;
    if (p >= 1.0) p -= 1.0;
    // Index 0 satisfies the test, so the default-built filter gets its coefficients before its
    // first sample. At 100 Hz with bright 0.8 the cutoff falls from 990 Hz towards 350 Hz.
    if (i % 16 == 0) lp.set(f * (3.5 + 8.0 * bright * sweep()), 0.9);
    lp(saw(p, dt));
    w[i] = (0.6 * sn(p) + 0.7 * lp.lo) * env();
  }
  return w;
}

// Short sine ping with an exponential fade, for sparkles and ticks.
Wave ping(double f, double decay) {
  // After seven time constants about 0.1 % of the level is left for the final fade to remove.
  Wave w(samples(decay * 7.0));
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    w[i] = sn(f * t) * std::min(1.0, t / 0.0005) * std::exp(-t / decay);
  }
  fadeTail(w, 0.003);
  return w;
}

// Soft UI tone: sine with a touch of second harmonic, gliding from f0 to f1.
Wave softTone(double f0, double f1, double glide, double len, double decay) {
  Wave w(samples(len));
  double p = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Moves exponentially from f0 to f1 with time constant glide. Equal end points give a steady
    // tone, as sfxExit uses it.
    double f = f1 + (f0 - f1) * std::exp(-t / glide);
    p = wrap(p + f / kRate);
    double env = std::min(1.0, t / 0.004) * std::exp(-t / decay);
    w[i] = (sn(p) + 0.2 * sn(2.0 * p)) * env;
  }
  fadeTail(w, 0.02);
  return w;
}

// ------------------------------------------------------------------- drums

// Sine kick diving in pitch, with a short filtered click so it still reads on
// small speakers.
Wave kick(double decay = 0.26) {
  Wave w(samples(decay * 5.0));
  // A private generator with a fixed seed: equal decays give identical kicks, and the caller's
  // random sequence is not advanced.
  Rng rng(7);
  Svf click(3500.0, 0.8);
  double p = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Starts at 180 Hz and settles at 50 Hz.
    double f = 50.0 + 130.0 * std::exp(-t / 0.03);
    p = wrap(p + f / kRate);
    double env = std::min(1.0, t / 0.001) * std::exp(-t / decay);
    click(rng.bi());
    // tanh rounds the sine into a fuller thump. Dividing by tanh(1.4) maps full level back to 1.
    w[i] = std::tanh(1.4 * sn(p) * env) / std::tanh(1.4) + 0.5 * click.bp * std::exp(-t / 0.004);
  }
  fadeTail(w, 0.01);
  return w;
}

// Each call draws fresh noise from the shared generator, so successive hits differ slightly. The
// two low tones fade about three times faster than the noise and leave the rattle as the tail.
Wave snare(Rng& rng) {
  Wave w(samples(0.35));
  Svf band(2200.0, 0.7), air(6000.0, 0.7);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Drawn once per sample, so both filters shape the same noise.
    double n = rng.bi();
    band(n);
    air(n);
    double noise = (band.bp + 0.35 * air.hi) * std::exp(-t / 0.1);
    double body = (sn(185.0 * t) + 0.5 * sn(330.0 * t)) * std::exp(-t / 0.035);
    w[i] = (1.6 * noise + 0.45 * body) * std::min(1.0, t / 0.0008);
  }
  fadeTail(w, 0.02);
  return w;
}

// High-passed noise whose decay sets the character: the loops use about 0.025 s for short ticks
// and 0.12 s for a ringing hat.
Wave hat(Rng& rng, double decay) {
  Wave w(samples(decay * 6.0));
  Svf hp(7500.0, 0.7);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    hp(rng.bi());
    w[i] = hp.hi * std::min(1.0, t / 0.0005) * std::exp(-t / decay);
  }
  fadeTail(w, 0.005);
  return w;
}

// The 8 ms attack is far slower than that of the other drums, which makes it a soft swish and not
// a tick.
Wave shaker(Rng& rng) {
  Wave w(samples(0.12));
  Svf bp(6500.0, 1.2);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    bp(rng.bi());
    w[i] = bp.bp * std::min(1.0, t / 0.008) * std::exp(-t / 0.028);
  }
  fadeTail(w, 0.01);
  return w;
}

// A 1650 Hz sine gives the knock and a still shorter band of noise its edge.
Wave rim(Rng& rng) {
  Wave w(samples(0.08));
  Svf bp(3000.0, 2.0);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    bp(rng.bi());
    w[i] = (0.7 * sn(1650.0 * t) * std::exp(-t / 0.012) + 1.2 * bp.bp * std::exp(-t / 0.006)) *
           std::min(1.0, t / 0.0005);
  }
  fadeTail(w, 0.01);
  return w;
}

// Both filters take the same noise sample; the band around 9 kHz adds brightness to the
// high-passed body.
Wave crash(Rng& rng, double decay) {
  Wave w(samples(decay * 5.0));
  Svf hp(4000.0, 0.7), bp(9000.0, 1.0);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double n = rng.bi();
    hp(n);
    bp(n);
    w[i] = (hp.hi + 0.6 * bp.bp) * std::min(1.0, t / 0.002) * std::exp(-t / decay);
  }
  fadeTail(w, 0.05);
  return w;
}

// ------------------------------------------------------------------ mixing

struct Bus {
  // Both channels must have the same length; size() reads only the left one.
  std::vector<double> l, r;
  explicit Bus(size_t n = 0) : l(n), r(n) {}
  size_t size() const { return l.size(); }
};

// A timeline with a dry bus and reverb/echo send buses. On a loop, anything
// placed past the end wraps to the start.
class Mix {
 public:
  // The three buses have equal length, and put() and render() rely on that when they share one
  // index. A loop needs n above zero, because put() takes a remainder by it.
  Mix(size_t n, bool loop) : dry(n), rev(n), echo(n), loop_(loop) {}

  // Adds `w` at sample `at`, panned from -1 (left) to +1 (right).
  void put(long at, const Wave& w, double gain, double pan = 0.0, double revSend = 0.0,
           double echoSend = 0.0) {
    // Constant-power panning: the squares of both gains add up to gain squared wherever the sound
    // sits. At the centre each side gets about 0.707 of the gain.
    double gl = std::cos((pan + 1.0) * kPi / 4.0) * gain;
    double gr = std::sin((pan + 1.0) * kPi / 4.0) * gain;
    long n = static_cast<long>(dry.size());
    long j = at;
    // The second remainder handles negative positions: at = -10 on a loop of 100 gives 90.
    if (loop_) j = ((at % n) + n) % n;
    for (size_t i = 0; i < w.size(); ++i, ++j) {
      // On a loop the position returns to the start as often as needed, so even a wave longer than
      // the loop is folded in completely. A one-shot drops the rest.
      if (j >= n) {
        if (!loop_) break;
        j -= n;
      }
      // Reached only on a one-shot placed before time zero: its early samples are skipped and the
      // rest keeps its timing.
      if (j < 0) continue;
      double l = w[i] * gl, r = w[i] * gr;
      dry.l[j] += l;
      dry.r[j] += r;
      // The sends are taken after gain and pan, so the effects follow the level and position of
      // the dry sound.
      if (revSend != 0.0) {
        rev.l[j] += l * revSend;
        rev.r[j] += r * revSend;
      }
      if (echoSend != 0.0) {
        echo.l[j] += l * echoSend;
        echo.r[j] += r * echoSend;
      }
    }
  }

  Bus dry, rev, echo;
  bool loop() const { return loop_; }

 private:
  bool loop_;
};

// On a loop, effects first run over the end of the loop so the start already
// carries its tail. After this long every tail is below the 16-bit floor.
constexpr double kWarmUpSec = 8.0;

// Runs a stereo processor over a bus.
template <class P>
Bus runEffect(const Bus& in, bool circular, P& proc) {
  // The processor keeps its state between the two passes, so it should be newly made for each
  // call. Reusing one would carry an older tail into this bus.
  size_t n = in.size();
  Bus out(n);
  if (circular) {
    double l, r;
    // Feeds the end of the loop and discards the output, leaving the processor filled as if the
    // loop had already been playing. A 24 s loop starts this at 16 s; one shorter than the warm-up
    // is run through once from its start.
    for (size_t i = n - std::min(n, samples(kWarmUpSec)); i < n; ++i) proc(in.l[i], in.r[i], l, r);
  }
  for (size_t i = 0; i < n; ++i) proc(in.l[i], in.r[i], out.l[i], out.r[i]);
  return out;
}

// Schroeder-style room: eight damped combs into four allpasses per side.
class Reverb {
 public:
  Reverb(double room, double damp) {
    // The delay lengths have no simple ratios, so the repeats of the combs rarely coincide. The
    // right side is 23 samples longer in each line, which makes the two outputs differ and sound
    // wide.
    static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpass[4] = {556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
      for (int len : kComb) comb_[side].push_back({std::vector<double>(len + side * 23)});
      for (int len : kAllpass) ap_[side].push_back({std::vector<double>(len + side * 23)});
    }
    // Feedback of the combs: room 0.75 gives 0.91. It has to stay below 1 or the tail would grow;
    // room 1 gives 0.98.
    fb_ = room * 0.28 + 0.7;
    d1_ = damp * 0.4;
    d2_ = 1.0 - d1_;
  }
  void operator()(double inL, double inR, double& outL, double& outR) {
    // Both sides are fed the same mono sum. It is scaled down because eight combs with high
    // feedback add up; operator() raises the result by 3 at the end.
    double in = (inL + inR) * 0.015;
    double y[2] = {0.0, 0.0};
    for (int side = 0; side < 2; ++side) {
      for (Line& c : comb_[side]) {
        double v = c.buf[c.i];
        // A low-pass inside the feedback path, so high frequencies die sooner. d1_ and d2_ add up
        // to 1, so damping does not raise the loop gain above fb_.
        c.store = v * d2_ + c.store * d1_;
        c.buf[c.i] = in + c.store * fb_;
        if (++c.i == c.buf.size()) c.i = 0;
        y[side] += v;
      }
      // The allpasses run in series, each taking the previous one's output. They smear the comb
      // echoes into a dense tail.
      for (Line& a : ap_[side]) {
        double b = a.buf[a.i];
        a.buf[a.i] = y[side] + b * 0.5;
        if (++a.i == a.buf.size()) a.i = 0;
        y[side] = b - y[side];
      }
    }
    outL = 3.0 * y[0];
    outR = 3.0 * y[1];
  }

 private:
  // A circular delay line. `i` marks the oldest sample, which is read before it is overwritten;
  // `store` is the damping state and is used by the combs alone.
  struct Line {
    std::vector<double> buf;
    size_t i = 0;
    double store = 0.0;
  };
  std::vector<Line> comb_[2], ap_[2];
  double fb_, d1_, d2_;
};

// Ping-pong echo with a darkening feedback path.
class Echo {
 public:
  // Both lines share one index and so one length. The delay must not be zero, since the first call
  // would read an empty line; render() creates no echo in that case.
  Echo(size_t delay, double feedback) : l_(delay), r_(delay), fb_(feedback), lpL_(3500.0), lpR_(3500.0) {}
  void operator()(double inL, double inR, double& outL, double& outR) {
    double a = l_[i_], b = r_[i_];
    // Input enters the left line, the left output feeds the right line, and the right output
    // returns to the left scaled by fb_. Repeats therefore alternate sides, and the feedback
    // factor acts once per round trip of two delays.
    l_[i_] = 0.5 * (inL + inR) + fb_ * lpR_(b);
    r_[i_] = lpL_(a);
    if (++i_ == l_.size()) i_ = 0;
    outL = a;
    outR = b;
  }

 private:
  std::vector<double> l_, r_;
  size_t i_ = 0;
  double fb_;
  OnePole lpL_, lpR_;
};

// The defaults give reverb without echo. echoToReverb is the share of the returned echo that also
// goes into the reverb.
struct FxSettings {
  double room = 0.7, damp = 0.5;
  size_t echoDelay = 0;  // samples; 0 = no echo
  double echoFeedback = 0.35, echoLevel = 0.0, echoToReverb = 0.3;
};

// Sums the dry bus with echo and reverb returns.
Bus render(Mix& m, const FxSettings& fx) {
  bool circ = m.loop();
  Bus out = m.dry;
  // The echo has to run before the reverb, because its repeats are added to the reverb send. This
  // changes the mix itself, so rendering the same mix twice would add them twice.
  if (fx.echoDelay > 0) {
    Echo echo(fx.echoDelay, fx.echoFeedback);
    Bus e = runEffect(m.echo, circ, echo);
    for (size_t i = 0; i < out.size(); ++i) {
      out.l[i] += e.l[i] * fx.echoLevel;
      out.r[i] += e.r[i] * fx.echoLevel;
      m.rev.l[i] += e.l[i] * fx.echoLevel * fx.echoToReverb;
      m.rev.r[i] += e.r[i] * fx.echoLevel * fx.echoToReverb;
    }
  }
  Reverb rv(fx.room, fx.damp);
  Bus r = runEffect(m.rev, circ, rv);
  for (size_t i = 0; i < out.size(); ++i) {
    out.l[i] += r.l[i];
    out.r[i] += r.r[i];
  }
  return out;
}

// Removes DC, fades a one-shot to silence, then soft-limits and scales so
// the peak lands on `peakDb` dBFS. `drive` sets how hard peaks are rounded.
void master(Bus& b, bool circular, double peakDb, double drive, double fadeSec) {
  struct DcBlock {
    // Last input and last output per channel. Subtracting the previous input cancels a constant
    // offset; the factor 0.9995 keeps the effect to a few hertz, well below the bass.
    double x1[2] = {0, 0}, y1[2] = {0, 0};
    void operator()(double l, double r, double& outL, double& outR) {
      outL = y1[0] = l - x1[0] + 0.9995 * y1[0];
      outR = y1[1] = r - x1[1] + 0.9995 * y1[1];
      x1[0] = l;
      x1[1] = r;
    }
  } dc;
  // Filtering precedes the fade, so the fade has the last word and a one-shot ends at exactly
  // zero. Loops get no fade, since it would leave a gap at the seam.
  b = runEffect(b, circular, dc);
  if (!circular) {
    fadeTail(b.l, fadeSec);
    fadeTail(b.r, fadeSec);
  }
  double peak = 0.0;
  // One peak for both channels, so they are scaled alike and the stereo balance is kept.
  for (size_t i = 0; i < b.size(); ++i) peak = std::max({peak, std::fabs(b.l[i]), std::fabs(b.r[i])});
  // Guards the division by peak below and also reports a sound that came out empty.
  if (peak <= 0.0) throw std::runtime_error("rendered silence");
  double target = std::pow(10.0, peakDb / 20.0);
  // A sample at the peak maps to tanh(drive), so dividing by it lands the peak on the target.
  // Quieter samples are lifted: with drive 1.2, half the peak comes out at about 0.64 of the
  // target.
  double norm = std::tanh(drive);
  for (std::vector<double>* ch : {&b.l, &b.r})
    for (double& v : *ch) v = std::tanh(drive * v / peak) / norm * target;
}

// Fills both channels with the average, so master() and writeWav() can treat the result like a
// stereo bus.
Bus toMono(const Bus& b) {
  Bus m(b.size());
  for (size_t i = 0; i < b.size(); ++i) m.l[i] = m.r[i] = 0.5 * (b.l[i] + b.r[i]);
  return m;
}

// ------------------------------------------------------------------- music

// Tempo grid of a loop in 4/4; beat lengths are whole samples at our tempos.
struct Grid {
  double bpm;
  int bars;
  double spb() const { return 60.0 / bpm; }
  // At 120 bpm, 12 bars are 48 beats of 0.5 s, or 1058400 samples.
  size_t length() const { return samples(bars * 4 * spb()); }
  // Computes each position from the top of the loop and rounds once, so rounding errors do not add
  // up along the bars. A beat is 22050 samples at 120 bpm, 31500 at 84 and 21000 at 126.
  long at(double beats) const { return std::lround(beats * spb() * kRate); }
};

struct Note {
  // Callers halve these values to get beats for Grid::at().
  double start, len;  // in eighth notes from the top of the loop
  int midi;
};

int midiOf(const std::string& name) {
  // Semitones above C, indexed by letter from A. Octave numbers change at C, which is why A and B
  // have the highest values.
  static const int kPitch[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
  int pc = kPitch[name[0] - 'A'];
  size_t pos = 1;
  if (name[pos] == '#') ++pc, ++pos;
  else if (name[pos] == 'b') --pc, ++pos;
  // C4 is 60. E5 gives 12 * 6 + 4 = 76 and Bb5 gives 72 + 11 - 1 = 82. stoi throws if no octave
  // number follows.
  return 12 * (std::stoi(name.substr(pos)) + 1) + pc;
}

// Parses bars of "E5:2 -:1 G5:1 …" (pitch or rest, length in eighths).
std::vector<Note> melody(const std::vector<std::string>& bars) {
  std::vector<Note> notes;
  for (size_t b = 0; b < bars.size(); ++b) {
    std::istringstream in(bars[b]);
    std::string tok;
    double pos = 0.0;
    while (in >> tok) {
      size_t colon = tok.find(':');
      if (colon == std::string::npos) throw std::runtime_error("bad melody token " + tok);
      double len = std::stod(tok.substr(colon + 1));
      std::string name = tok.substr(0, colon);
      // A rest stores no note but still moves the position on.
      if (name != "-") notes.push_back({static_cast<double>(b) * 8.0 + pos, len, midiOf(name)});
      pos += len;
    }
    // Catches a mistyped length, which would otherwise shift the rest of the bar. The exact
    // comparison works because whole eighths are exact in a double.
    if (pos != 8.0) throw std::runtime_error("melody bar " + std::to_string(b + 1) + " is not 8 eighths");
  }
  return notes;
}

// Places `hit` on each step of a 16-step bar pattern: 'x' full, 'o' soft.
void drumBar(Mix& m, const Grid& g, int bar, const char* pattern, const std::function<Wave()>& hit,
             double gain, double pan = 0.0, double rev = 0.0) {
  // A step is a quarter of a beat, so step 4 of bar 2 falls on beat 9. A shorter pattern ends at
  // its terminator.
  for (int s = 0; s < 16 && pattern[s]; ++s) {
    if (pattern[s] == '.') continue;
    // hit() runs once per sounding step, so drums that draw noise differ from hit to hit while a
    // captured kick repeats exactly.
    m.put(g.at(bar * 4 + s * 0.25), hit(), gain * (pattern[s] == 'x' ? 1.0 : 0.55), pan, rev);
  }
}

// Sustained chord: two detuned voices per note, spread left and right.
void padChord(Mix& m, long at, const std::vector<int>& chord, double gate, double gain, double cutoff,
              double rev) {
  double phase = 0.0;
  for (int n : chord) {
    // Gives each note its own start phase, and its second voice one half a cycle further on, so
    // the saws do not jump together at the chord's start. The first note gets 0.37 and 0.87, the
    // second 0.74 and 0.24.
    phase = wrap(phase + 0.37);
    m.put(at, padVoice(hz(n), gate, -7.0, cutoff, phase), gain, -0.6, rev);
    m.put(at, padVoice(hz(n), gate, 7.0, cutoff, wrap(phase + 0.5)), gain, 0.6, rev);
  }
}

// Start screen: cheerful C major, 120 bpm, 12 bars (24 s).
Bus musicStart() {
  const Grid g{120.0, 12};
  Mix m(g.length(), true);
  // One generator serves the whole loop, so the order of the calls below decides which noise each
  // sound gets. An inserted hit changes the later ones too.
  Rng rng(11);
  const double spb = g.spb();
  // One chord per bar, with one root per bar below. Both are indexed by bar without a check, so
  // they need as many entries as the grid has bars.
  const std::vector<std::vector<int>> chords = {
      {60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}, {60, 64, 67}, {59, 62, 67},
      {57, 60, 65}, {59, 62, 67}, {57, 60, 64}, {59, 64, 67}, {57, 60, 65}, {59, 62, 67}};
  const int roots[12] = {48, 43, 45, 41, 48, 43, 41, 43, 45, 40, 41, 43};
  const Wave kk = kick(0.22);

  for (int bar = 0; bar < g.bars; ++bar) {
    const auto& c = chords[bar];
    double b0 = bar * 4.0;
    // Gated just short of the bar; the 0.6 s release then overlaps the next chord, and in the last
    // bar it wraps to the start.
    padChord(m, g.at(b0), c, 4.0 * spb * 0.97, 0.045, 1400.0, 0.5);

    // Index 3 lies past the triad and stands for its lowest note an octave up. The first bar plays
    // 60, 64, 67, 72, 64, 67, 72, 67.
    static const int kArp[8] = {0, 1, 2, 3, 1, 2, 3, 2};
    for (int k = 0; k < 8; ++k) {
      int midi = kArp[k] < 3 ? c[kArp[k]] : c[0] + 12;
      m.put(g.at(b0 + k * 0.5), pluck(rng, hz(midi), 0.45 * spb, 0.9, 0.55), k % 2 ? 0.2 : 0.25, 0.35,
            0.25);
    }

    struct Step {
      double at, len;
      int interval;
    };
    // Start and length in beats, with the interval in semitones above the root: 7 is a fifth, 12
    // an octave.
    static const Step kBass[4] = {{0.0, 1.5, 0}, {1.5, 0.5, 0}, {2.0, 1.0, 7}, {3.0, 1.0, 12}};
    for (const Step& s : kBass)
      m.put(g.at(b0 + s.at), bass(hz(roots[bar] + s.interval), s.len * spb * 0.85, 0.8), 0.36, 0.0, 0.04);

    // The last bar of each group of four has an extra kick on step 10, half a beat before the
    // snare at step 12.
    drumBar(m, g, bar, bar % 4 == 3 ? "x.......x.x....." : "x.......x.......", [&] { return kk; }, 0.3);
    drumBar(m, g, bar, "....x.......x...", [&] { return snare(rng); }, 0.32, 0.05, 0.2);
    drumBar(m, g, bar, "..x...x...x...x.", [&] { return hat(rng, 0.025); }, 0.12, 0.25);
    if (bar >= 8) drumBar(m, g, bar, "o.o.o.o.o.o.o.o.", [&] { return shaker(rng); }, 0.1, -0.3);
  }
  m.put(0, crash(rng, 0.8), 0.08, -0.2, 0.3);

  const auto notes = melody({
      "G5:1 E5:1 G5:2 C6:2 B5:1 C6:1", "D6:3 B5:1 G5:4", "A5:1 C6:1 E6:2 D6:2 C6:1 B5:1",
      "A5:3 G5:1 F5:2 E5:1 F5:1", "G5:1 E5:1 G5:2 C6:2 E6:1 D6:1", "D6:3 B5:1 G5:2 A5:1 B5:1",
      "C6:2 A5:2 F5:2 A5:1 C6:1", "B5:4 -:2 G5:1 B5:1", "C6:2 E6:2 A5:2 C6:1 E6:1",
      "D6:3 B5:1 G5:2 B5:2", "A5:2 C6:2 F6:2 E6:1 D6:1", "D6:3 B5:1 G5:2 -:2"});
  for (const Note& n : notes) {
    long at = g.at(n.start * 0.5);
    double gate = n.len * 0.5 * spb;
    m.put(at, bell(hz(n.midi), gate * 0.95, 0.45), 0.2, -0.15, 0.35);
    // Doubles the bell an octave lower at less than half its gain, giving the melody body.
    m.put(at, lead(hz(n.midi - 12), gate * 0.85, 0.004, 2.5), 0.09, 0.1, 0.25);
  }

  FxSettings fx;
  fx.room = 0.75;
  Bus out = render(m, fx);
  // The circular flag must match the Mix: filtering without the warm-up, or fading, would break
  // the seam.
  master(out, true, -3.0, 1.2, 0.0);
  return out;
}

// Level select: calm F major, 84 bpm, 8 bars (22.9 s).
Bus musicLevel() {
  const Grid g{84.0, 8};
  Mix m(g.length(), true);
  Rng rng(22);
  const double spb = g.spb();
  const std::vector<std::vector<int>> chords = {
      {53, 57, 60, 64}, {57, 60, 64, 67}, {58, 62, 65, 69}, {55, 60, 64, 67},
      {57, 60, 62, 65}, {57, 60, 64, 67}, {55, 58, 62, 65}, {55, 58, 60, 64}};
  const int roots[8] = {41, 45, 46, 48, 50, 45, 43, 48};
  const Wave kk = kick(0.3);

  for (int bar = 0; bar < g.bars; ++bar) {
    const auto& c = chords[bar];
    double b0 = bar * 4.0;
    padChord(m, g.at(b0), c, 4.0 * spb * 0.97, 0.04, 1100.0, 0.6);

    // These chords have four notes, so here index 4 is the one that means the lowest note an
    // octave up.
    static const int kArp[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int k = 0; k < 8; ++k) {
      int midi = kArp[k] < 4 ? c[kArp[k]] : c[0] + 12;
      m.put(g.at(b0 + k * 0.5), pluck(rng, hz(midi), 0.8 * spb, 1.4, 0.35), k % 2 ? 0.15 : 0.19,
            k % 2 ? 0.4 : 0.2, 0.4);
    }

    // The root holds for almost three beats, then the fifth leads into the next bar.
    m.put(g.at(b0), bass(hz(roots[bar]), 2.8 * spb, 0.5), 0.3, 0.0, 0.1);
    m.put(g.at(b0 + 3.0), bass(hz(roots[bar] + 7), 0.9 * spb, 0.5), 0.24, 0.0, 0.1);

    drumBar(m, g, bar, "x.........x.....", [&] { return kk; }, 0.22);
    drumBar(m, g, bar, "........x.......", [&] { return rim(rng); }, 0.12, 0.2, 0.3);
    drumBar(m, g, bar, "o.x.o.x.o.x.o.xo", [&] { return shaker(rng); }, 0.14, -0.25, 0.15);
  }

  const auto notes = melody({"-:2 A5:2 C6:2 E6:2", "E6:4 D6:2 C6:2", "D6:6 C6:1 Bb5:1", "C6:2 Bb5:2 G5:4",
                             "-:2 F5:2 A5:2 D6:2", "C6:4 E6:2 C6:2", "Bb5:4 A5:2 G5:2", "E5:4 G5:2 -:2"});
  for (const Note& n : notes) {
    long at = g.at(n.start * 0.5);
    double gate = n.len * 0.5 * spb;
    m.put(at, bell(hz(n.midi), gate, 0.7, 0.7), 0.2, -0.1, 0.35);
    m.put(at, lead(hz(n.midi), gate * 0.9, 0.006, 1.2), 0.05, 0.15, 0.3);
  }

  FxSettings fx;
  fx.room = 0.85;
  fx.damp = 0.6;
  Bus out = render(m, fx);
  master(out, true, -3.0, 1.0, 0.0);
  return out;
}

// In-level: upbeat G major, 126 bpm, 16 bars (30.5 s).
Bus musicPlay() {
  const Grid g{126.0, 16};
  Mix m(g.length(), true);
  Rng rng(33);
  const double spb = g.spb();
  const std::vector<int> G = {55, 59, 62}, D = {54, 57, 62}, Em = {55, 59, 64}, C = {55, 60, 64},
                         Am = {57, 60, 64};
  const std::vector<std::vector<int>> chords = {G, D, Em, C, G, D, C, D, Em, C, G, D, Em, C, Am, D};
  const int roots[16] = {43, 38, 40, 48, 43, 38, 48, 38, 40, 48, 43, 38, 40, 48, 45, 38};
  const Wave kk = kick(0.2);

  for (int bar = 0; bar < g.bars; ++bar) {
    const auto& c = chords[bar];
    double b0 = bar * 4.0;
    padChord(m, g.at(b0), c, 4.0 * spb * 0.97, 0.028, 1200.0, 0.4);

    // Off-beat chord stabs keep it bouncing; an arpeggio joins in the second half.
    for (int k = 1; k < 8; k += 2)
      for (size_t v = 0; v < c.size(); ++v)
        m.put(g.at(b0 + k * 0.5) + static_cast<long>(v) * 90, pluck(rng, hz(c[v] + 12), 0.18 * spb, 0.6, 0.6),
              0.12, 0.3 - 0.3 * static_cast<double>(v), 0.2);
    // The arpeggio enters at bar 8, beat 32, together with the second crash below. Its last four
    // notes repeat the figure an octave higher.
    if (bar >= 8) {
      static const int kArp[8] = {0, 1, 2, 1, 0, 1, 2, 1};
      for (int k = 0; k < 8; ++k)
        m.put(g.at(b0 + k * 0.5), pluck(rng, hz(c[kArp[k]] + (k < 4 ? 0 : 12)), 0.4 * spb, 0.7, 0.4), 0.13,
              -0.45, 0.3);
    }

    // Semitones above the root for the eight eighths of a bar; off-beats are duller and quieter.
    static const int kBass[8] = {0, 12, 0, 0, 12, 0, 7, 12};
    for (int k = 0; k < 8; ++k)
      m.put(g.at(b0 + k * 0.5), bass(hz(roots[bar] + kBass[k]), 0.42 * spb, k % 2 ? 0.5 : 0.9),
            k % 2 ? 0.26 : 0.32, 0.0, 0.03);

    drumBar(m, g, bar, bar % 2 ? "x.....x.x.x....." : "x.......x.......", [&] { return kk; }, 0.32);
    drumBar(m, g, bar, bar % 4 == 3 ? "....x.......x.oo" : "....x.......x...", [&] { return snare(rng); },
            0.36, 0.05, 0.18);
    drumBar(m, g, bar, "o.x.o.x.o.x.o.x.", [&] { return hat(rng, 0.022); }, 0.14, 0.25);
    // A longer hat on step 14 rings over the end of each fourth bar.
    if (bar % 4 == 3) drumBar(m, g, bar, "..............x.", [&] { return hat(rng, 0.12); }, 0.08, 0.25, 0.2);
  }
  m.put(0, crash(rng, 0.9), 0.09, -0.2, 0.3);
  m.put(g.at(32.0), crash(rng, 0.9), 0.08, 0.2, 0.3);

  const auto notes = melody({
      "D5:2 G5:1 A5:1 B5:2 A5:1 G5:1", "A5:3 F#5:1 D5:2 -:2", "E5:1 G5:1 B5:2 A5:1 G5:1 E5:2",
      "G5:3 E5:1 C5:2 D5:2", "D5:2 G5:1 A5:1 B5:2 D6:2", "C6:1 B5:1 A5:2 F#5:2 A5:2",
      "G5:1 E5:1 G5:2 C6:2 B5:1 A5:1", "A5:4 -:2 F#5:1 A5:1", "B5:3 G5:1 E5:2 B5:2",
      "C6:3 B5:1 G5:2 E5:2", "D6:2 B5:2 G5:2 B5:1 D6:1", "E6:3 D6:1 A5:4", "B5:2 E6:2 D6:1 B5:1 G5:2",
      "E5:2 G5:2 C6:2 B5:1 A5:1", "C6:2 A5:2 E5:2 A5:1 B5:1", "A5:3 F#5:1 D5:2 -:2"});
  for (const Note& n : notes) {
    long at = g.at(n.start * 0.5);
    double gate = n.len * 0.5 * spb;
    m.put(at, lead(hz(n.midi - 12), gate * 0.85, 0.005, 4.0), 0.2, -0.05, 0.2, 0.35);
    // 64 eighths are eight bars, so the bell joins the lead for the second half.
    if (n.start >= 64.0) m.put(at, bell(hz(n.midi), gate, 0.35), 0.09, 0.2, 0.3);
  }

  FxSettings fx;
  fx.room = 0.7;
  // Three quarters of a beat is 15750 samples, so the repeats fall on the sixteenth grid.
  fx.echoDelay = static_cast<size_t>(g.at(0.75));  // dotted eighth
  fx.echoLevel = 0.8;
  Bus out = render(m, fx);
  master(out, true, -3.0, 1.3, 0.0);
  return out;
}

// ----------------------------------------------------------------- effects

struct Fx {
  Mix m;
  Rng rng;
  // A one-shot mix: whatever runs past len is cut off, and the fade in finish() hides the cut.
  // Sounds and noise share one seeded generator, so call order matters here too.
  Fx(double len, uint64_t seed) : m(samples(len), false), rng(seed) {}
  void put(double at, const Wave& w, double gain, double rev = 0.0) {
    m.put(static_cast<long>(samples(at)), w, gain, 0.0, rev);
  }
  // Sparkle: `count` tiny high pings at random times in [t0, t1).
  void glitter(int count, double t0, double t1, double gain) {
    for (int k = 0; k < count; ++k) {
      double at = t0 + (t1 - t0) * rng.uni();
      // Pings lie between 3 and 7 kHz, fade in 20 to 40 ms, and lose up to half their gain over
      // the run in the order they are drawn, not in time order.
      put(at, ping(3000.0 + 4000.0 * rng.uni(), 0.02 + 0.02 * rng.uni()), gain * (1.0 - 0.5 * k / count), 0.4);
    }
  }
  Bus finish(double peakDb, double drive, double fade, double room = 0.5) {
    FxSettings fx;
    fx.room = room;
    // Folded to mono before mastering, so the peak is measured on the signal that is written.
    Bus b = toMono(render(m, fx));
    master(b, false, peakDb, drive, fade);
    return b;
  }
};

Wave noiseWave(Rng& rng, double len, const std::function<double(double t, double n)>& shape) {
  Wave w(samples(len));
  // Calls shape once per sample in time order with a new noise value, so callers can capture
  // filters and phases by reference and let them advance.
  for (size_t i = 0; i < w.size(); ++i) w[i] = shape(static_cast<double>(i) / kRate, rng.bi());
  // Filtered noise varies widely in level; with its peak at 1, the gain given to put() sets the
  // loudness.
  normalize(w);
  return w;
}

Bus sfxDes() {
  Fx fx(0.35, 101);
  Wave pop(samples(0.15));
  double p = 0.0;
  for (size_t i = 0; i < pop.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Rises from 520 Hz towards 1520 Hz within a few hundredths of a second, which gives the
    // upward pop.
    p = wrap(p + (520.0 + 1000.0 * (1.0 - std::exp(-t / 0.012))) / kRate);
    pop[i] = sn(p) * std::min(1.0, t / 0.001) * std::exp(-t / 0.025);
  }
  fx.put(0.0, pop, 0.65);
  fx.put(0.012, bell(hz(88), 1.0, 0.1), 0.42, 0.2);
  fx.put(0.045, bell(hz(95), 1.0, 0.08, 0.8), 0.3, 0.2);
  fx.glitter(6, 0.03, 0.2, 0.08);
  return fx.finish(-4.0, 1.0, 0.04);
}

Bus sfxThunderHit() {
  Fx fx(0.7, 202);
  Svf crackHp(1800.0, 0.7);
  fx.put(0.0, noiseWave(fx.rng, 0.08, [&](double t, double n) {
           crackHp(n);
           return crackHp.hi * std::min(1.0, t / 0.0005) * std::exp(-t / 0.01);
         }), 0.9);

  // Zap: a jittering saw diving in pitch, through a closing band-pass.
  Wave zap(samples(0.45));
  Svf bp;
  double p = 0.0, jitter = 0.0;
  for (size_t i = 0; i < zap.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Smooths random values from -3 to 3, so jitter stays in that range. The pitch factor below
    // then lies between 0.1 and 1.9 and the frequency remains positive.
    jitter += 0.01 * (fx.rng.bi() * 3.0 - jitter);
    double f = (90.0 + 2200.0 * std::exp(-t / 0.05)) * (1.0 + 0.3 * jitter);
    double dt = f / kRate;
    p = wrap(p + dt);
    bp.set(1200.0 + 3500.0 * std::exp(-t / 0.08), 0.9);
    double s = saw(p, dt);
    bp(s);
    zap[i] = (bp.bp + 0.25 * s) * std::min(1.0, t / 0.001) * std::exp(-t / 0.11);
  }
  normalize(zap);
  fx.put(0.0, zap, 0.55, 0.2);

  // Crackle: sparse sparks that thin out.
  Svf sparkHp(2500.0, 0.7);
  fx.put(0.0, noiseWave(fx.rng, 0.5, [&](double t, double n) {
           // A noise sample passes with a probability of 4 % at first and about 1.5 % after 0.12
           // s; otherwise the filter gets 0. This takes a second draw per sample from the
           // generator that noiseWave is using, after the draw for n.
           double spark = fx.rng.uni() < 0.04 * std::exp(-t / 0.12) ? n : 0.0;
           sparkHp(spark);
           return sparkHp.hi;
         }), 0.45, 0.3);

  // Rumble: low noise and a falling sub tone.
  Svf low(220.0, 0.8);
  double q = 0.0;
  fx.put(0.005, noiseWave(fx.rng, 0.69, [&](double t, double n) {
           low(n);
           // Falls from 130 Hz to 70 Hz. q lives outside the lambda so that the phase carries on
           // from sample to sample.
           q = wrap(q + (70.0 + 60.0 * std::exp(-t / 0.1)) / kRate);
           return (4.0 * low.lo + 0.5 * sn(q)) * (1.0 - std::exp(-t / 0.015)) * std::exp(-t / 0.2);
         }), 0.75, 0.2);
  return fx.finish(-4.0, 1.5, 0.08);
}

Bus sfxBombBonus() {
  Fx fx(0.8, 303);
  Wave boom(samples(0.8));
  double p = 0.0;
  for (size_t i = 0; i < boom.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Drops from 162 Hz towards 42 Hz, deeper than the kick drum.
    p = wrap(p + (42.0 + 120.0 * std::exp(-t / 0.045)) / kRate);
    double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.25);
    boom[i] = std::tanh(2.0 * sn(p) * env) / std::tanh(2.0);
  }
  fx.put(0.0, boom, 0.85);

  Svf lp;
  fx.put(0.0, noiseWave(fx.rng, 0.6, [&](double t, double n) {
           // The cutoff closes from 5300 Hz to 300 Hz, so the blast turns from a crack into a dull
           // roar.
           lp.set(300.0 + 5000.0 * std::exp(-t / 0.05), 0.9);
           lp(n);
           return lp.lo * std::min(1.0, t / 0.001) * std::exp(-t / 0.13);
         }), 0.55, 0.3);

  const int sparkle[4] = {91, 96, 100, 103};
  // Four rising bells 60 ms apart, from 0.09 s to 0.27 s, each slightly quieter than the one
  // before.
  for (int k = 0; k < 4; ++k) fx.put(0.09 + 0.06 * k, bell(hz(sparkle[k]), 1.0, 0.14, 0.6), 0.13 - 0.01 * k, 0.4);
  fx.glitter(8, 0.1, 0.5, 0.07);
  return fx.finish(-4.0, 1.5, 0.1, 0.6);
}

Bus sfxClick() {
  Fx fx(0.08, 404);
  Svf bp(3200.0, 1.5);
  fx.put(0.0, noiseWave(fx.rng, 0.03, [&](double t, double n) {
           bp(n);
           return bp.bp * std::min(1.0, t / 0.0003) * std::exp(-t / 0.003);
         }), 0.4);
  // Seven time constants of 11 ms take 77 ms, which fits the 80 ms mix.
  fx.put(0.0, ping(1500.0, 0.011), 0.7);
  return fx.finish(-10.0, 1.0, 0.015);
}

Bus sfxLevelComplete() {
  Fx fx(2.5, 505);
  // Rising run into a held top note.
  struct Step {
    double at, len;
    int midi;
  };
  // Start and length in seconds. The last note begins at 0.7 s, and the chord, bass, second kick
  // and crash below share that time, so they have to move together.
  const Step run[7] = {{0.0, 0.1, 67},  {0.1, 0.1, 72},  {0.2, 0.1, 76}, {0.3, 0.18, 79},
                       {0.5, 0.09, 76}, {0.6, 0.09, 79}, {0.7, 1.1, 84}};
  for (const Step& s : run) {
    fx.put(s.at, lead(hz(s.midi - 12), s.len, 0.006, 3.0), 0.3, 0.2);
    fx.put(s.at, bell(hz(s.midi), s.len, 0.5), 0.22, 0.3);
  }
  const std::vector<int> chord = {60, 64, 67, 72};
  for (int n : chord) fx.put(0.7, pluck(fx.rng, hz(n), 1.2, 1.6, 0.6), 0.13, 0.3);
  // Goes to the mix directly because padChord pans its voices. finish() folds that spread to mono,
  // leaving the detuning. Gate plus release end at 2.4 s, inside the 2.5 s mix.
  padChord(fx.m, static_cast<long>(samples(0.7)), chord, 1.1, 0.05, 1800.0, 0.5);
  fx.put(0.7, bass(hz(48), 1.0, 0.7), 0.35, 0.1);
  fx.put(0.0, kick(0.2), 0.4);
  fx.put(0.7, kick(0.3), 0.6);
  fx.put(0.5, snare(fx.rng), 0.15, 0.2);
  fx.put(0.6, snare(fx.rng), 0.2, 0.2);
  fx.put(0.7, crash(fx.rng, 0.6), 0.14, 0.4);
  const int shimmer[4] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) fx.put(0.8 + 0.09 * k, bell(hz(shimmer[k]), 1.0, 0.3, 0.6), 0.1, 0.5);
  fx.glitter(10, 0.8, 1.6, 0.05);
  return fx.finish(-3.0, 1.1, 0.4, 0.75);
}

Bus sfxPause() {
  Fx fx(0.2, 606);
  // Glides down from 880 to 523 Hz; sfxButtonPlay has the same settings with the ends swapped, so
  // the two form a pair.
  fx.put(0.0, softTone(880.0, 523.0, 0.035, 0.2, 0.06), 0.8, 0.1);
  return fx.finish(-8.0, 1.0, 0.03);
}

Bus sfxButtonPlay() {
  Fx fx(0.2, 707);
  fx.put(0.0, softTone(523.0, 880.0, 0.035, 0.2, 0.06), 0.8, 0.1);
  return fx.finish(-8.0, 1.0, 0.03);
}

Bus sfxPlay() {
  Fx fx(0.5, 808);
  // Three bells 60 ms apart climb a fifth and then a fourth, over a low ping on the same note name
  // as the first.
  fx.put(0.0, bell(hz(79), 1.0, 0.22), 0.35, 0.3);
  fx.put(0.06, bell(hz(86), 1.0, 0.22), 0.32, 0.3);
  fx.put(0.12, bell(hz(91), 1.0, 0.25), 0.32, 0.3);
  fx.put(0.0, ping(hz(67), 0.12), 0.3);
  fx.glitter(5, 0.12, 0.3, 0.06);
  return fx.finish(-5.0, 1.0, 0.08, 0.6);
}

Bus sfxMenuStage() {
  Fx fx(0.6, 909);
  Svf bp;
  fx.put(0.0, noiseWave(fx.rng, 0.38, [&](double t, double n) {
           // Rises three octaves, from 500 to 4000 Hz, in 0.3 s and then holds. The power makes
           // the rise even in pitch.
           bp.set(500.0 * std::pow(8.0, std::min(t, 0.3) / 0.3), 1.2);
           bp(n);
           // The squared sine starts and ends at zero and peaks at 0.19 s, so the swish needs no
           // separate fade.
           double s = std::sin(kPi * std::min(t / 0.38, 1.0));
           return bp.bp * s * s;
         }), 0.45, 0.2);
  fx.put(0.22, bell(hz(84), 1.0, 0.25), 0.35, 0.3);
  fx.put(0.27, bell(hz(91), 1.0, 0.22), 0.28, 0.3);
  return fx.finish(-5.0, 1.0, 0.08, 0.6);
}

Bus sfxExit() {
  Fx fx(0.3, 1010);
  fx.put(0.0, softTone(hz(76), hz(76), 1.0, 0.14, 0.06), 0.8, 0.1);
  // The second tone lies a fifth lower. It starts before the first has ended and runs exactly to
  // the end of the 0.3 s mix.
  fx.put(0.11, softTone(hz(69), hz(69), 1.0, 0.19, 0.08), 0.75, 0.1);
  return fx.finish(-8.0, 1.0, 0.03);
}

Bus sfxRestart() {
  Fx fx(0.4, 1111);
  // Tape-rewind warble rising in pitch, wrapped in hiss that follows it.
  Wave w(samples(0.4));
  Svf bp;
  double p = 0.0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Climbs from 250 to 1500 Hz in 0.32 s, with a wobble of 6 % at 28 Hz on top.
    double f = 250.0 * std::pow(6.0, std::min(t, 0.32) / 0.32) * (1.0 + 0.06 * sn(28.0 * t));
    p = wrap(p + f / kRate);
    bp.set(2.5 * f, 2.0);
    bp(fx.rng.bi());
    // The closing ramp starts at 0.29 s and reaches zero at 0.37 s; the clamp holds it there for
    // the rest.
    double env = std::min(1.0, t / 0.03) * std::clamp((0.37 - t) / 0.08, 0.0, 1.0);
    w[i] = (0.6 * sn(p) + 0.2 * (1.0 - 4.0 * std::fabs(p - 0.5)) + 0.9 * bp.bp) * env;
  }
  fx.put(0.0, w, 0.7, 0.15);
  return fx.finish(-6.0, 1.0, 0.03);
}

// -------------------------------------------------------------------- output

void writeWav(const std::string& path, const Bus& b, int channels) {
  std::vector<char> out;
  // Splits values by shifting, low byte first as WAV requires, so the output does not depend on
  // the machine's byte order.
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  auto tag = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  uint32_t dataBytes = static_cast<uint32_t>(b.size() * channels * 2);
  tag("RIFF");
  // The size field counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data chunk's header, plus the samples.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(44100);
  u32(44100 * channels * 2);
  u16(channels * 2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (size_t i = 0; i < b.size(); ++i)
    for (int c = 0; c < channels; ++c) {
      // Channel 0 is the left side, so a mono file takes the left only; toMono() has made both
      // sides equal. The clamp keeps the conversion to 16 bits in range.
      double v = std::clamp((c == 0 ? b.l[i] : b.r[i]) * 32767.0, -32768.0, 32767.0);
      // Adding 0.5 before floor rounds to nearest. The step through int16_t gives negative values
      // their two's complement form, so -1 is written as ff ff.
      u16(static_cast<uint16_t>(static_cast<int16_t>(std::floor(v + 0.5))));
    }
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  // One test covers both opening and writing, since a stream that failed to open also fails the
  // write.
  if (!f) throw std::runtime_error("cannot write " + path);
}

// The name is the file name without its ending. With channels at 1 the right side of the bus is
// dropped, so such a maker should return a mono mix.
struct Sound {
  const char* name;
  int channels;
  Bus (*make)();
};

// Each maker seeds its own generator, so entries can be added, removed or reordered without
// changing the other files.
const Sound kSounds[] = {
    {"sd_des", 1, sfxDes},
    {"sd_thunderhit", 1, sfxThunderHit},
    {"sd_bombbonus", 1, sfxBombBonus},
    {"sd_click", 1, sfxClick},
    {"sd_levelcomplete", 1, sfxLevelComplete},
    {"sd_pause", 1, sfxPause},
    {"sd_buttomplay", 1, sfxButtonPlay},
    {"sd_play", 1, sfxPlay},
    {"sd_menustage", 1, sfxMenuStage},
    {"sd_exit", 1, sfxExit},
    {"sd_restart", 1, sfxRestart},
    {"sd_musicstart", 2, musicStart},
    {"sd_musiclevel", 2, musicLevel},
    {"sd_musicplay", 2, musicPlay},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: synth OUTDIR\n");
    return 1;
  }
  try {
    // The directory must exist already, as opening a file does not create it. The first failure
    // ends the run with status 1, and files written before it stay in place.
    for (const Sound& s : kSounds) writeWav(std::string(argv[1]) + "/" + s.name + ".wav", s.make(), s.channels);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
