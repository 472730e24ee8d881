// Mulberry32: the run's reproducible random source, and the FNV-1a hash that
// turns a date into the daily seed. Every draw goes through next(); the count
// and order of draws are part of what makes a daily run the same for everyone.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvalith {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint32_t seed) : state_(seed == 0 ? 1u : seed) {}

  // A real number in [0, 1).
  double next() {
    state_ += 0x6D2B79F5u;
    std::uint32_t z = state_;
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    z ^= z >> 14;
    return z / 4294967296.0;
  }

  double range(double a, double b) { return a + (b - a) * next(); }
  // An integer from a to b inclusive.
  int nextInt(int a, int b);
  bool chance(double p) { return next() < p; }
  // Index into a list of `size` entries.
  int pickIndex(int size) { return static_cast<int>(next() * size); }

  std::uint32_t state() const { return state_; }
  // Goes on from a state that state() gave (a run read back from a snapshot).
  void restore(std::uint32_t state) { state_ = state; }

 private:
  std::uint32_t state_;
};

// FNV-1a over UTF-16 code units. Daily keys are ASCII, where this equals the
// hash of the bytes; other UTF-8 text is decoded so the hash matches code units.
std::uint32_t fnv1a32(std::string_view utf8);

}  // namespace orvalith
