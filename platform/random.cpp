/*
 * Generates seeded pseudo-random numbers: setSeed() fills the state and the other methods draw
 * through nextU32(), so results depend on the seed and the order of calls.
 */
#include "platform/random.h"

namespace qm {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
  // splitmix advances seed itself, so the four words differ; an all-zero state would yield zeros
  // forever.
  for (auto& s : state_) s = splitmix(seed);
}

// xoshiro256**
uint32_t Random::nextU32() {
  uint64_t result = rotl(state_[1] * 5, 7) * 9;
  uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return static_cast<uint32_t>(result >> 32);
}

float Random::range(float a, float b) {
  double u = nextU32() / 4294967295.0;  // both ends reachable
  return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int Random::rangeInt(int a, int b) {
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Keeps the product's high half: span 6 and a draw of 2^31 give a + 3.
  return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(nextU32()) * span) >> 32));
}

std::pair<float, float> Random::insideUnitCircle() {
  // Points in the square's corners are rejected, so a call uses a varying number of draws.
  for (;;) {
    float x = range(-1, 1), y = range(-1, 1);
    if (x * x + y * y <= 1) return {x, y};
  }
}

}  // namespace qm
