// The one seedable random source. Its own arithmetic (not <random>'s distributions) so a seed gives
// the same numbers on every standard library.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint32_t nextU32();
  // Uniform real over the closed interval [a, b].
  float range(float a, float b);
  // Uniform integer a … b − 1; a when b <= a.
  int rangeInt(int a, int b);
  // Point of the unit disc, uniform.
  std::pair<float, float> insideUnitCircle();
  // Swaps position i with a random position in [i, n) for i from 0 upward.
  template <class T>
  void shuffle(std::vector<T>& v) {
    int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) {
      int j = rangeInt(i, n);
      std::swap(v[i], v[j]);
    }
  }

 private:
  uint64_t state_[4]{};
};

}  // namespace qm
