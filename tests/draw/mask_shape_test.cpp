// A mask's shape at its composed size: the alpha the full resampling gives, with the opaque rows set
// without filtering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/sdl/mask_shape.h"
#include "platform/sdl/resample.h"

namespace qm {
namespace {

// w × h, white, alpha from `a(x, yTop)`.
Texture shapeTexture(int w, int h, float (*a)(float x, float y, int w, int h)) {
  Texture t;
  t.width = w;
  t.height = h;
  // Colour and alpha all start at 255; the loop then overwrites only the fourth byte of each
  // pixel, sampling at pixel centres and clamping before rounding.
  t.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] =
          static_cast<uint8_t>(std::lround(std::clamp(a(x + 0.5f, y + 0.5f, w, h), 0.f, 1.f) * 255));
  return t;
}

// Coverage from the distance to a rounded outline. dx and dy stay 0 until a point is within r of a
// side, so only the corners get soft alpha: at 120 × 80, r is 9.6 and a mid-side edge pixel has dx
// 9.1, giving 1.
float rounded(float x, float y, int w, int h) {
  const float r = std::min(w, h) * 0.12f;
  float dx = std::max(std::abs(x - w / 2.f) - (w / 2.f - r), 0.f), dy = std::max(std::abs(y - h / 2.f) - (h / 2.f - r), 0.f);
  return 0.5f - (std::hypot(dx, dy) - r);
}
// At 100 × 100 alpha falls from 1 to 0 between 44.5 and 45.5 pixels from the centre.
float disc(float x, float y, int w, int h) { return 0.45f * std::min(w, h) + 0.5f - std::hypot(x - w / 2.f, y - h / 2.f); }
// Opaque but for a clear stripe across the middle rows.
float stripe(float, float y, int, int h) { return std::abs(y - h / 2.f) < 3 ? 0.f : 1.f; }

TEST(MaskShape, MatchesTheFullResamplingOfItsAlpha) {
  struct Case {
    const char* what;
    float (*alpha)(float, float, int, int);
    int tw, th;
    Rect src;
    int w, h;
  } cases[] = {
      {"card window twice its size", rounded, 456, 738, {0, 0, 456, 738}, 912, 1476},
      {"card window pressed", rounded, 456, 738, {0, 0, 456, 738}, 821, 1328},
      {"level slot", rounded, 135, 203, {0, 0, 135, 203}, 245, 367},
      {"shrunk", rounded, 300, 500, {0, 0, 300, 500}, 170, 260},
      {"own size", rounded, 120, 80, {0, 0, 120, 80}, 120, 80},
      {"a corner of it", rounded, 200, 300, {0.5f, 0.25f, 150, 240}, 331, 517},
      {"disc", disc, 100, 100, {0, 0, 100, 100}, 300, 300},
      {"stripe", stripe, 64, 120, {0, 0, 64, 120}, 128, 250},
  };
  for (const Case& c : cases) {
    Texture t = shapeTexture(c.tw, c.th, c.alpha);
    std::vector<uint8_t> fast = shapeAlpha(t, c.src, c.w, c.h);
    Resampled full = resampleRegion(t, c.src, c.w, c.h);
    // One byte per pixel here against four in the full result; the loop below indexes both by
    // these sizes, so a mismatch must stop the test.
    ASSERT_EQ(fast.size(), static_cast<size_t>(c.w) * c.h) << c.what;
    ASSERT_EQ(full.rgba.size(), fast.size() * 4) << c.what;
    int worst = 0, partial = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
      worst = std::max(worst, std::abs(fast[i] - full.rgba[i * 4 + 3]));
      partial += fast[i] > 0 && fast[i] < 255;
    }
    EXPECT_LE(worst, 1) << c.what;
    // Without some in-between alpha, a case would compare only flat areas. The stripe's source is
    // purely 0 or 255, so its soft values come from scaling alone.
    EXPECT_GT(partial, 0) << c.what << ": soft edges are filtered";
  }
}

TEST(MaskShape, NothingForARectangleWithoutPixels) {
  Texture t = shapeTexture(16, 16, rounded);
  // NaN compares false with everything, so a plain "not positive" test would let it through.
  for (Rect r : {Rect{0, 0, 0, 16}, Rect{0, 0, 16, -1}, Rect{NAN, 0, 16, 16}}) EXPECT_TRUE(shapeAlpha(t, r, 8, 8).empty());
  EXPECT_TRUE(shapeAlpha(t, {0, 0, 16, 16}, 0, 8).empty());
  // Keeps its 16 × 16 size but has no pixels, so the dimensions alone can't show there is nothing
  // to read.
  Texture pending = t;
  pending.rgba.clear();
  EXPECT_TRUE(shapeAlpha(pending, {0, 0, 16, 16}, 8, 8).empty());
}

}  // namespace
}  // namespace qm
