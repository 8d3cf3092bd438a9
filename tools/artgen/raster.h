// Pixel buffers for the generator: 8-bit RGB pictures, 8-bit RGBA sprites, and area-averaged downscaling.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/artgen/geometry.h"

namespace qm::artgen {

// Rows top to bottom, as the encoders expect.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3
  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3, 0) {}
  uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 3; }
  const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 3; }
};

// Straight (not premultiplied) alpha; transparent pixels keep their colour so filtering shows no dark fringe.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline uint8_t toByte(float v) {
  float c = clamp01(v) * 255.0f + 0.5f;
  return static_cast<uint8_t>(c);
}

// Box-filtered resize to a smaller size; every source pixel contributes by its covered area.
RgbImage downscale(const RgbImage& src, int width, int height);

// Float RGBA canvas for sprites: shapes are laid on with "over" compositing.
class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // Lays colour over pixel (x, y) with the given opacity (0..1).
  void blend(int x, int y, Vec3 color, float alpha);
  RgbaImage toImage() const;

 private:
  int width_, height_;
  std::vector<float> rgba_;
};

}  // namespace qm::artgen
