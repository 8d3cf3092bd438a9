// Downscaling and sprite compositing.
#include "tools/artgen/raster.h"

#include <algorithm>
#include <cmath>

namespace qm::artgen {

// Shrinks pictures by area averaging and builds sprites from translucent layers. For each output
// row, downscale sums the source pixels under it into one row of accumulators. Canvas keeps
// straight-alpha floats that blend updates in call order, and toImage rounds them to bytes without
// changing the canvas.
RgbImage downscale(const RgbImage& src, int width, int height) {
  RgbImage out(width, height);
  const double sx = static_cast<double>(src.width) / width;
  const double sy = static_cast<double>(src.height) / height;
  std::vector<double> acc(static_cast<size_t>(width) * 3);
  for (int oy = 0; oy < height; ++oy) {
    std::fill(acc.begin(), acc.end(), 0.0);
    double y0 = oy * sy, y1 = (oy + 1) * sy;
    for (int iy = static_cast<int>(std::floor(y0)); iy < std::min(src.height, static_cast<int>(std::ceil(y1))); ++iy) {
      // Height of the overlap: shrinking 3 rows to 2 makes output row 0 span 0 to 1.5, so source
      // row 0 weighs 1 and row 1 weighs 0.5.
      double wy = std::min<double>(iy + 1, y1) - std::max<double>(iy, y0);
      const uint8_t* row = src.row(iy);
      for (int ox = 0; ox < width; ++ox) {
        double x0 = ox * sx, x1 = (ox + 1) * sx;
        for (int ix = static_cast<int>(std::floor(x0)); ix < std::min(src.width, static_cast<int>(std::ceil(x1))); ++ix) {
          double w = wy * (std::min<double>(ix + 1, x1) - std::max<double>(ix, x0));
          for (int c = 0; c < 3; ++c) acc[ox * 3 + c] += w * row[ix * 3 + c];
        }
      }
    }
    uint8_t* orow = out.row(oy);
    // The weights of one output pixel add up to sx * sy.
    const double norm = 1.0 / (sx * sy);
    for (int i = 0; i < width * 3; ++i) {
      orow[i] = static_cast<uint8_t>(std::clamp(acc[i] * norm + 0.5, 0.0, 255.0));
    }
  }
  return out;
}

Canvas::Canvas(int width, int height) : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4, 0.0f) {
  // Fully transparent white, so the edges of white sprites stay white when filtered.
  for (size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = rgba_[i + 1] = rgba_[i + 2] = 1.0f;
  }
}

void Canvas::blend(int x, int y, Vec3 color, float alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0f) return;
  float* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  float a = clamp01(alpha);
  // Half opacity over half opacity gives 0.5 + 0.5 * 0.5 = 0.75, the new colour weighing 2/3 and
  // the old 1/3. Over a fully transparent pixel the new colour weighs 1, so the initial white does
  // not tint it.
  float outA = a + p[3] * (1.0f - a);
  if (outA <= 0.0f) return;
  float kSrc = a / outA, kDst = p[3] * (1.0f - a) / outA;
  p[0] = color.r * kSrc + p[0] * kDst;
  p[1] = color.g * kSrc + p[1] * kDst;
  p[2] = color.b * kSrc + p[2] * kDst;
  p[3] = outA;
}

RgbaImage Canvas::toImage() const {
  RgbaImage img(width_, height_);
  for (size_t i = 0; i < rgba_.size(); ++i) img.pixels[i] = toByte(rgba_[i]);
  return img;
}

}  // namespace qm::artgen
