// Lattice value noise and fractal sums, seeded per picture.
#pragma once
#include <cmath>
#include <cstdint>

#include "tools/artgen/random.h"

namespace qm::artgen {

inline float valueNoise(float x, float y, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  float tx = x - fx, ty = y - fy;
  // Quintic fade keeps the derivative continuous, so shading by slope shows no grid.
  float ux = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
  float uy = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
  float a = hash2f(ix, iy, seed), b = hash2f(ix + 1, iy, seed);
  float c = hash2f(ix, iy + 1, seed), d = hash2f(ix + 1, iy + 1, seed);
  float top = a + (b - a) * ux, bottom = c + (d - c) * ux;
  return top + (bottom - top) * uy;
}

// Sum of octaves in about [0, 1].
inline float fbm(float x, float y, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    amp *= gain;
    // Rotate between octaves so lattice lines do not stack up.
    float nx = 1.6f * x + 1.2f * y + 17.3f, ny = -1.2f * x + 1.6f * y + 5.1f;
    x = nx;
    y = ny;
  }
  return sum / norm;
}

// Sharp-crested variant for mountain ridges.
inline float ridged(float x, float y, int octaves, uint32_t seed) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    float n = 1.0f - std::fabs(valueNoise(x, y, seed + static_cast<uint32_t>(i) * 131u) * 2.0f - 1.0f);
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    x = x * 2.03f + 3.1f;
    y = y * 2.03f + 1.7f;
  }
  return sum / norm;
}

}  // namespace qm::artgen
