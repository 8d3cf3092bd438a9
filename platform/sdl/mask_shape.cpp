#include "platform/sdl/mask_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/resample.h"

namespace qm {

namespace {

// A few rows past what any output row's filter reads, so a band filtered on its own folds its edge
// taps onto opaque rows, as the whole picture would have read opaque rows there.
constexpr int kMargin = 2;

}  // namespace

std::vector<uint8_t> shapeAlpha(const Texture& tex, Rect src, int w, int h) {
  std::vector<uint8_t> out;
  auto sane = [](float v) { return std::isfinite(v) && std::abs(v) < 1e7f; };
  if (w <= 0 || h <= 0 || tex.width <= 0 || tex.height <= 0 || !(src.w > 0) || !(src.h > 0) || !sane(src.x) ||
      !sane(src.y) || !sane(src.w) || !sane(src.h) || tex.rgba.size() < static_cast<size_t>(tex.width) * tex.height * 4)
    return out;
  const float top = tex.height - (src.y + src.h), scale = src.h / h;
  const int x0 = std::clamp(static_cast<int>(std::floor(src.x)), 0, tex.width - 1);
  const int x1 = std::clamp(static_cast<int>(std::ceil(src.x + src.w)), x0 + 1, tex.width);
  auto rowOpaque = [&](int y) {
    const uint8_t* s = &tex.rgba[(static_cast<size_t>(y) * tex.width + x0) * 4 + 3];
    uint8_t all = 255;
    for (int x = 0; x < x1 - x0; ++x) all &= s[x * 4];
    return all == 255;
  };
  std::vector<char> opaqueRow(static_cast<size_t>(tex.height), 0);
  const int lo = std::clamp(static_cast<int>(std::floor(top)) - kMargin, 0, tex.height - 1);
  const int hi = std::clamp(static_cast<int>(std::ceil(top + src.h)) + kMargin, lo + 1, tex.height);
  for (int y = lo; y < hi; ++y) opaqueRow[y] = tex.opaque || rowOpaque(y);
  // Output row i reads source rows near [top + i·scale, top + (i + 1)·scale).
  auto settled = [&](int i) {
    int a = std::clamp(static_cast<int>(std::floor(top + i * scale)) - kMargin, lo, hi - 1);
    int b = std::clamp(static_cast<int>(std::ceil(top + (i + 1) * scale)) + kMargin, a + 1, hi);
    for (int y = a; y < b; ++y)
      if (!opaqueRow[y]) return false;
    return true;
  };
  out.assign(static_cast<size_t>(w) * h, 255);
  for (int i = 0; i < h;) {
    if (settled(i)) {
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < h && !settled(j)) ++j;
    // Output rows [i, j) filtered as a band of their own: the same taps as in the whole picture.
    Rect band{src.x, tex.height - (top + j * scale), src.w, (j - i) * scale};
    if (i == 0 && j == h) band = src;
    Resampled r = resampleRegion(tex, band, w, j - i);
    if (r.rgba.empty()) return {};
    for (size_t k = 0; k < static_cast<size_t>(w) * (j - i); ++k) out[static_cast<size_t>(i) * w + k] = r.rgba[k * 4 + 3];
    i = j;
  }
  return out;
}

}  // namespace qm
