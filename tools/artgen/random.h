// Seeded hashing and a small generator: every picture, sound and shape derives its randomness from its file name.
#pragma once
#include <cstdint>
#include <string_view>

namespace qm::artgen {

inline uint64_t mix64(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline uint64_t hashName(std::string_view name, uint64_t seed) {
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a, then mixed with the run's seed
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return mix64(h ^ mix64(seed));
}

inline uint32_t hash2i(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x8DA6B343u) ^ (static_cast<uint32_t>(y) * 0xD8163841u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

inline float hash2f(int32_t x, int32_t y, uint32_t seed) {
  return static_cast<float>(hash2i(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// SplitMix64: fixed across platforms, unlike the standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * unit(); }
  float rangef(float a, float b) { return static_cast<float>(range(a, b)); }
  // Uniform over a .. b - 1.
  int below(int a, int b) { return b <= a ? a : a + static_cast<int>(next() % static_cast<uint64_t>(b - a)); }
  bool chance(double p) { return unit() < p; }

 private:
  uint64_t state_;
};

}  // namespace qm::artgen
