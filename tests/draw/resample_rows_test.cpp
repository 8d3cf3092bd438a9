// The resampler's row kernels on every instruction set this machine runs, against their formula.
#include "platform/sdl/resample_rows.h"

#include "platform/sdl/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace qm;

namespace {

uint32_t mix(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Taps as a shrink or growth by `scale` lays them out: `taps` neighbours from floor(j·scale),
// clamped at the row's end, with weights making 256 (some 0, repeating an index, as unused taps do).
struct Taps {
  std::vector<int32_t> index;
  std::vector<uint32_t> weight;
};
Taps makeTaps(float scale, int taps, int n, int srcPixels, uint32_t seed) {
  Taps t;
  t.index.resize(static_cast<size_t>(taps) * n);
  t.weight.resize(t.index.size());
  for (int j = 0; j < n; ++j) {
    const int first = std::min(static_cast<int>(std::floor(j * scale)), srcPixels - 1);
    int left = 256;
    for (int k = 0; k < taps; ++k) {
      const uint32_t w = k + 1 == taps ? left : mix(seed) % (left + 1);
      left -= static_cast<int>(w);
      t.index[static_cast<size_t>(k) * n + j] = std::min(first + k, srcPixels - 1);
      t.weight[static_cast<size_t>(k) * n + j] = w;
    }
  }
  return t;
}

template <class Test>
void onEveryTarget(Test test) {
  forEachKernelTarget([&](const char* name) {
    SCOPED_TRACE(name);
    test();
  });
}

TEST(ResampleRows, FilterIsTheWeightedSumOfItsTapsPerChannel) {
  struct Case {
    float scale;
    int taps, n;
  } cases[] = {
      {0.3f, 2, 70},     // growth
      {1.25f, 3, 1134},  // the level's window: sources within two vectors
      {1.9f, 3, 37},     // near the two-vector limit on wide units
      {2.4f, 4, 40},     // too far apart: gathered
      {7.0f, 8, 19},
      {1.0f, 1, 1},      // shorter than a vector: all left over
      {1.1f, 2, 17},
  };
  onEveryTarget([&] {
    for (const Case& c : cases) {
      const int srcPixels = static_cast<int>(std::ceil(c.n * c.scale)) + c.taps;
      uint32_t seed = static_cast<uint32_t>(c.n * 31 + c.taps);
      Taps t = makeTaps(c.scale, c.taps, c.n, srcPixels, seed);
      RowFilter filter(t.index, t.weight, c.taps, c.n, srcPixels);
      std::vector<uint32_t> src(static_cast<size_t>(srcPixels) + filter.padPixels());
      for (uint32_t& p : src) p = mix(seed) ^ (mix(seed) << 8);
      std::vector<uint32_t> out(c.n);
      filter.run(out.data(), src.data());
      int wrong = 0;
      for (int j = 0; j < c.n; ++j) {
        uint32_t expect = 0;
        for (int ch = 0; ch < 4; ++ch) {
          uint32_t sum = 128;
          for (int k = 0; k < c.taps; ++k) {
            const size_t at = static_cast<size_t>(k) * c.n + j;
            sum += ((src[t.index[at]] >> (8 * ch)) & 255) * t.weight[at];
          }
          expect |= (sum >> 8) << (8 * ch);
        }
        wrong += out[j] != expect;
      }
      EXPECT_EQ(wrong, 0) << "scale " << c.scale << ", " << c.n << " pixels";
    }
  });
}

TEST(ResampleRows, RowSumRoundsEachRowsShareLikeTheScalarForm) {
  onEveryTarget([&] {
    for (int count : {1, 2, 3, 4, 6})
      for (int bytes : {1, 31, 64, 5672, 5675}) {
        uint32_t seed = static_cast<uint32_t>(count * 1000 + bytes);
        std::vector<std::vector<uint8_t>> rows(count, std::vector<uint8_t>(bytes));
        std::vector<const uint8_t*> at;
        std::vector<uint16_t> w(count);
        int left = 1 << 15;
        for (int k = 0; k < count; ++k) {
          for (uint8_t& b : rows[k]) b = static_cast<uint8_t>(mix(seed));
          // The last row full white with a large weight: the sum may round past 255.
          if (k + 1 == count) std::fill(rows[k].begin(), rows[k].end(), 255);
          w[k] = static_cast<uint16_t>(k + 1 == count ? left : mix(seed) % (left / 2 + 1));
          left -= w[k];
          at.push_back(rows[k].data());
        }
        std::vector<uint8_t> out(bytes);
        sumRows(out.data(), at.data(), w.data(), count, bytes);
        int wrong = 0;
        for (int i = 0; i < bytes; ++i) {
          uint32_t acc = 0;
          for (int k = 0; k < count; ++k) acc += (rows[k][i] * 128u * w[k]) >> 16;
          wrong += out[i] != std::min<uint32_t>((acc + 32) >> 6, 255);
        }
        EXPECT_EQ(wrong, 0) << count << " rows, " << bytes << " bytes";
      }
  });
}

}  // namespace
