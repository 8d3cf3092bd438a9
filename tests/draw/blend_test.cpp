// The vector kernels against a per-pixel reference: every lane position, the scalar tails, and the
// picture mapping of the sampled path (mirrored, turned, enlarged).
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <random>
#include <string_view>
#include <vector>

#include "platform/sdl/blend.h"
#include "platform/sdl/canvas.h"

using namespace qm;

namespace {

std::vector<uint8_t> premultiplied(int n, uint32_t seed, bool opaque = false, int run = 16) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(static_cast<size_t>(n) * 4);
  for (int i = 0; i < n; ++i) {
    // Whole runs of clear and of opaque pixels too, which the kernels skip or copy.
    int kind = (i / run) % 3;
    uint8_t a = opaque || kind == 1 ? 255 : kind == 2 ? 0 : static_cast<uint8_t>(rng() % 256);
    for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<uint8_t>(a ? rng() % (a + 1) : 0);
    px[i * 4 + 3] = a;
  }
  return px;
}

int refOver(int s, int sa, int d) { return static_cast<int>(std::lround(s + d * (255 - sa) / 255.0)); }

TEST(BlendKernels, OverRowMatchesThePerPixelFormulaForEveryLengthAndMultiplier) {
  const Mul8 muls[] = {{{255, 255, 255, 255}}, {{153, 153, 153, 153}}, {{200, 40, 120, 220}}, {{90, 255, 30, 255}}, {{0, 0, 0, 0}}};
  for (const Mul8& m : muls)
    for (int run : {16, 64})  // runs as long as the groups the kernels test at once, on any vector width
      for (int n : {1, 3, 7, 8, 9, 31, 64, 67, 200, 390}) {
        auto s = premultiplied(n, n, false, run), d = premultiplied(n, n + 100), out = d;
        blendOverRow(out.data(), s.data(), n, m);
        for (int i = 0; i < n * 4; ++i) {
          int px = i / 4;
          double sa = s[px * 4 + 3] * m.c[3] / 255.0, sc = s[i] * m.c[i % 4] / 255.0;
          int want = static_cast<int>(std::lround(sc + d[i] * (255 - std::round(sa)) / 255.0));
          ASSERT_NEAR(out[i], want, 1) << "n " << n << " byte " << i << " mul " << int(m.c[0]);
        }
      }
}

TEST(BlendKernels, FillRowLaysOneColourOverEveryPixel) {
  const uint8_t colour[4] = {60, 20, 90, 128};
  for (int n : {1, 5, 8, 13, 100}) {
    auto d = premultiplied(n, n), out = d;
    blendFillRow(out.data(), n, colour);
    for (int i = 0; i < n * 4; ++i) ASSERT_NEAR(out[i], refOver(colour[i % 4], colour[3], d[i]), 1) << n << " " << i;
  }
}

// Every start in a vector's width and every length past it: the unaligned head and tail are copied
// as plainly as the streamed middle, and nothing beside the row is touched.
TEST(BlendKernels, StreamRowCopiesEveryByteFromAnyStart) {
  const std::vector<uint8_t> src = premultiplied(300, 9);
  for (size_t start = 0; start < 72; start += 4)
    for (size_t n : {0, 4, 60, 64, 68, 132, 1000}) {
      std::vector<uint8_t> dst(1200, 7);
      streamRow(dst.data() + start, src.data(), n);
      finishStreaming();
      for (size_t i = 0; i < dst.size(); ++i)
        ASSERT_EQ(dst[i], i >= start && i < start + n ? src[i - start] : 7) << "start " << start << " length " << n << " at " << i;
    }
}

Image picture(int w, int h, uint32_t seed, bool opaque) {
  Image img;
  img.width = w;
  img.height = h;
  img.opaque = opaque;
  const std::vector<uint8_t> px = premultiplied(w * h, seed, opaque);
  img.px.assign(px.begin(), px.end());
  return img;
}

const uint8_t* at(const Image& img, int x, int y) { return &img.px[(static_cast<size_t>(y) * img.width + x) * 4]; }

// Mirrored, a quarter turn and a half turn land every texel exactly on a pixel, so bilinear
// sampling must give the texel itself: any wrong index, lane or neighbour shows.
TEST(BlendKernels, ExactMappingsCopyTexelsToTheirMirroredOrTurnedPlaces) {
  struct Case {
    const char* name;
    float rot;
    bool flipX, flipY;
  };
  const Case cases[] = {{"mirrored", 0, true, false}, {"upside down", 0, false, true}, {"quarter turn", 90, false, false},
                        {"half turn", 180, false, false}, {"three quarters", 270, false, false}};
  for (const Case& k : cases) {
    const int w = 37, h = 21;  // odd sizes: vector bodies and scalar tails
    Image img = picture(w, h, 5, true);
    bool turned = k.rot == 90 || k.rot == 270;
    int cw = turned ? h : w, ch = turned ? w : h;
    std::vector<uint8_t> px(static_cast<size_t>(cw) * ch * 4, 0);
    Canvas c{px.data(), cw, ch, cw * 4};
    Placement p;
    p.cx = cw / 2.f;
    p.cy = ch / 2.f;
    p.w = static_cast<float>(w);
    p.h = static_cast<float>(h);
    p.rotDeg = k.rot;
    p.flipX = k.flipX;
    p.flipY = k.flipY;
    drawImage(c, img, p, {1, 1, 1, 1}, 1);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        int sx = x, sy = y;  // texel shown at (x, y), y down
        if (k.flipX) sx = w - 1 - x;
        if (k.flipY) sy = h - 1 - y;
        if (k.rot == 90) sx = w - 1 - y, sy = x;  // counter-clockwise on the screen
        if (k.rot == 180) sx = w - 1 - x, sy = h - 1 - y;
        if (k.rot == 270) sx = y, sy = h - 1 - x;
        for (int ch4 = 0; ch4 < 4; ++ch4)
          ASSERT_NEAR(px[(static_cast<size_t>(y) * cw + x) * 4 + ch4], at(img, sx, sy)[ch4], 1)
              << k.name << " at " << x << "," << y;
      }
  }
}

// Twice the size: every pixel lies a quarter texel from its nearest texel centres, blended over
// what was there with the picture's own alpha and a group opacity.
TEST(BlendKernels, EnlargedTranslucentPictureInterpolatesAndBlends) {
  const int w = 19, h = 11;
  Image img = picture(w, h, 9, false);
  const int cw = 2 * w, chh = 2 * h;
  std::vector<uint8_t> base = premultiplied(cw * chh, 3), px = base;
  Canvas c{px.data(), cw, chh, cw * 4};
  Placement p;
  p.cx = w;
  p.cy = h;
  p.w = 2.f * w;
  p.h = 2.f * h;
  p.flipX = true;  // not the 1:1 fast path, and a negative step
  drawImage(c, img, p, {1, 1, 1, 1}, 0.6f);
  for (int y = 0; y < chh; ++y)
    for (int x = 0; x < cw; ++x) {
      double u = w - (x + 0.5) / 2 - 0.5, v = (y + 0.5) / 2 - 0.5;
      u = std::clamp(u, 0.0, w - 1.0);
      v = std::clamp(v, 0.0, h - 1.0);
      int u0 = static_cast<int>(u), v0 = static_cast<int>(v), u1 = std::min(u0 + 1, w - 1), v1 = std::min(v0 + 1, h - 1);
      double fu = u - u0, fv = v - v0, s[4];
      for (int k = 0; k < 4; ++k)
        s[k] = 0.6 * ((at(img, u0, v0)[k] * (1 - fu) + at(img, u1, v0)[k] * fu) * (1 - fv) +
                      (at(img, u0, v1)[k] * (1 - fu) + at(img, u1, v1)[k] * fu) * fv);
      for (int k = 0; k < 4; ++k) {
        size_t i = (static_cast<size_t>(y) * cw + x) * 4 + k;
        ASSERT_NEAR(px[i], s[k] + base[i] * (255 - s[3]) / 255.0, 3) << x << "," << y << " channel " << k;
      }
    }
}

// One line at steps around one and two texels a pixel (where the shuffled paths and the gathered
// one meet), both ways, upright and slightly or steeply turned, starting and ending past the picture's
// edges, over every vector and tail length: each pixel against the same fixed-point bilinear
// sample (an upright line blends its two rows first, a turned one each row first), then stored or
// drawn over. Tails short of a vector clamp to the last texel itself, a rounding step apart.
TEST(BlendKernels, SampledRowMatchesBilinearAtEveryStep) {
  const int w = 53, h = 9;
  struct Step {
    double du, dv, u0, v0;
  };
  const Step steps[] = {{0.952, 0, 0.3, 0.7},    {1.0, 0, 0.0, 2.2},      {-1.0, 0, 52.0, 4.5},    {0.5, 0, 10.25, 0.7},
                        {-0.37, 0, 40.6, 7.9},   {1 + 1 / 65536.0, 0, 0.5, 0.7}, {2.3, 0, 1.7, 0.7}, {0.8, 0, -6.0, 0.7},
                        {0.9, 0, 30.0, 0.7},     {0.95, 0.05, 0.2, 1.3},  {0.99, -0.1, 3.0, 7.6},  {-0.9, 0.04, 50.0, 0.1},
                        {0.9, 0.05, 40.0, 7.5},  {0.7, 0.7, 0.0, -2.0},   {0.3, -0.2, 20.0, 10.0}, {1.5, 0, 0.2, 0.7},
                        {-1.7, 0, 52.0, 3.3},    {2.0, 0, -3.0, 0.7},     {1.99, 0, 5.5, 7.9}};
  const Mul8 muls[] = {Mul8{}, {{200, 40, 120, 220}}};
  for (bool opaque : {true, false})
    for (const Mul8& m : muls) {
      Image img = picture(w, h, opaque ? 11 : 12, opaque);
      // The same picture as a window of a larger one (rows apart by its stride, other pixels
      // around it): every path must read the window's rows, and nothing beside them.
      const int bigW = w + 13, ox = 5, oy = 2;
      Image big = picture(bigW, h + 4, 99, opaque);
      for (int y = 0; y < h; ++y)
        std::memcpy(&big.px[(static_cast<size_t>(y + oy) * bigW + ox) * 4], &img.px[static_cast<size_t>(y) * w * 4], w * 4);
      for (const Step& st : steps)
        for (int n : {1, 7, 8, 9, 15, 16, 17, 33, 47}) {
          SampleLine l;
          l.src = img.px.data();
          l.width = w;
          l.height = h;
          l.opaque = opaque;
          l.u = static_cast<int32_t>(std::lround(st.u0 * 65536));
          l.v = static_cast<int32_t>(std::lround(st.v0 * 65536));
          l.du = static_cast<int32_t>(std::lround(st.du * 65536));
          l.dv = static_cast<int32_t>(std::lround(st.dv * 65536));
          auto base = premultiplied(n, n + 7), out = base;
          blendSampledRow(out.data(), n, l, m);
          SampleLine inWindow = l;
          inWindow.src = &big.px[(static_cast<size_t>(oy) * bigW + ox) * 4];
          inWindow.stride = bigW;
          auto fromWindow = base;
          blendSampledRow(fromWindow.data(), n, inWindow, m);
          ASSERT_EQ(fromWindow, out) << "as a window: step " << st.du << "," << st.dv << " n " << n;
          const int64_t maxU = (static_cast<int64_t>(w - 1) << 16) - 1, maxV = (static_cast<int64_t>(h - 1) << 16) - 1;
          auto lerp = [](int a, int b, int f) { return (a * (256 - f) + b * f) >> 8; };
          for (int k = 0; k < n; ++k) {
            int64_t u = std::clamp<int64_t>(l.u + static_cast<int64_t>(k) * l.du, 0, maxU);
            int64_t v = std::clamp<int64_t>(l.v + static_cast<int64_t>(k) * l.dv, 0, maxV);
            int x = static_cast<int>(u >> 16), fu = static_cast<int>((u >> 8) & 255);
            int y = static_cast<int>(v >> 16), fv = static_cast<int>((v >> 8) & 255);
            int s[4];
            for (int c = 0; c < 4; ++c) {
              int tl = at(img, x, y)[c], tr = at(img, x + 1, y)[c], bl = at(img, x, y + 1)[c], br = at(img, x + 1, y + 1)[c];
              s[c] = l.dv == 0 ? lerp(lerp(tl, bl, fv), lerp(tr, br, fv), fu) : lerp(lerp(tl, tr, fu), lerp(bl, br, fu), fv);
              s[c] = (s[c] * m.c[c] + 127) / 255;
            }
            for (int c = 0; c < 4; ++c) {
              int d = base[k * 4 + c];
              double want = opaque && m.plain() ? s[c] : s[c] + d * (255 - s[3]) / 255.0;
              ASSERT_NEAR(out[k * 4 + c], want, 3) << "step " << st.du << "," << st.dv << " n " << n << " pixel " << k
                                                   << " channel " << c << (opaque ? " opaque" : " translucent") << " mul "
                                                   << int(m.c[0]);
            }
          }
        }
    }
}

// An upright picture drawn scaled whole equals the same drawn one canvas row at a time (each row
// then works out its own run and picture row): mirrored, filled in part, reaching past the
// canvas's edges. Centres and sizes in quarters keep the row positions exact either way.
TEST(CanvasPictures, UprightScaledPictureRowsEachAsIfDrawnAlone) {
  const int w = 23, h = 17, cw = 40, ch = 30;
  const Image img = picture(w, h, 31, false);
  struct Case {
    float cx, cy, dw, dh;
    bool flipX, flipY;
    float fill;
    FillMethod method;
  };
  const Case cases[] = {{20, 15, 24.25f, 18, false, false, 1, FillMethod::Horizontal},    {20.25f, 14.5f, 44, 33.75f, true, false, 1, FillMethod::Horizontal},
                        {3.5f, 27.75f, 30, 20, false, true, 1, FillMethod::Horizontal}, {-4, -2.25f, 40.5f, 28, false, false, 1, FillMethod::Horizontal},
                        {30, 10, 12, 9, true, true, 1, FillMethod::Horizontal},
                        {20, 15, 35, 26, false, false, 0.6f, FillMethod::Vertical},
                        {20, 15, 35, 26, false, true, 0.35f, FillMethod::Horizontal}};
  for (const Case& k : cases) {
    Placement p;
    p.cx = k.cx;
    p.cy = k.cy;
    p.w = k.dw;
    p.h = k.dh;
    p.flipX = k.flipX;
    p.flipY = k.flipY;
    p.fill = k.fill;
    p.method = k.method;
    const std::vector<uint8_t> base = premultiplied(cw * ch, 5);
    std::vector<uint8_t> whole = base, rows = base;
    Canvas all{whole.data(), cw, ch, cw * 4};
    drawImage(all, img, p, {1, 1, 1, 1}, 0.8f);
    for (int y = 0; y < ch; ++y) {
      Canvas one{rows.data() + static_cast<size_t>(y) * cw * 4, cw, 1, cw * 4};
      Placement q = p;
      q.cy = p.cy - static_cast<float>(y);
      drawImage(one, img, q, {1, 1, 1, 1}, 0.8f);
    }
    EXPECT_EQ(whole, rows) << "centre " << k.cx << "," << k.cy << " size " << k.dw << "x" << k.dh;
    EXPECT_NE(whole, base);
  }
}

// A picture drawn upright, enlarged or reduced, on every instruction set this machine has: each
// pixel exactly the two-step fixed-point bilinear sample (the two rows blended, then along the
// row), tinted and drawn over with the same rounding, for lines that start anywhere within a cache
// line of a picture or of a window of a wider one, and texel fractions of zero (a texel's centre).
TEST(BlendKernels, UprightRowsAreTheExactBilinearSampleOnEveryInstructionSet) {
  struct Line {
    double du, u0, v0;
    int n;
  };
  const Line lines[] = {{1 / 1.05, 2.3, 5.6, 161}, {1 / 1.05, 0.0, 3.0, 64}, {1.0, 4.0, 2.25, 100}, {1.0, 1.5, 7.0, 37},
                        {0.5, 3.0, 1.5, 16},       {1 / 0.95, 0.7, 6.1, 129}, {1.5, 2.0, 4.0, 90},  {1.99, 0.1, 2.9, 70},
                        {-1 / 1.05, 150.0, 4.4, 140}, {-1.3, 180.0, 0.0, 100}, {1 / 1.05, 9.9, 8.5, 17}};
  const Mul8 muls[] = {Mul8{}, {{200, 40, 120, 220}}};
  const int w = 200, h = 12;
  auto div255 = [](int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
  auto lerp = [](int a, int b, int f) { return (a * (256 - f) + b * f) >> 8; };
  int targets = 0;
  forEachKernelTarget([&](const char* target) {
    // Without vectors a pixel is sampled along each row first, a rounding step apart at most.
    if (std::string_view(target) == "SCALAR" || std::string_view(target) == "EMU128") return;
    ++targets;
    for (bool opaque : {true, false}) {
      const Image img = picture(w, h, opaque ? 21 : 22, opaque);
      for (int ox : {-1, 0, 1, 3, 6, 11}) {  // packed, then windows whose rows start at other places in a line
        const bool window = ox >= 0;
        const int bigW = w + 17;
        Image big = picture(bigW, h + 2, 98, opaque);
        for (int y = 0; y < h; ++y)
          if (window) std::memcpy(&big.px[(static_cast<size_t>(y + 1) * bigW + ox) * 4], at(img, 0, y), w * 4);
        for (const Mul8& m : muls)
          for (const Line& ln : lines) {
            SampleLine l;
            l.src = window ? &big.px[(static_cast<size_t>(bigW) + ox) * 4] : img.px.data();
            l.stride = window ? bigW : 0;
            l.width = w;
            l.height = h;
            l.opaque = opaque;
            l.u = static_cast<int32_t>(std::lround(ln.u0 * 65536));
            l.v = static_cast<int32_t>(std::lround(ln.v0 * 65536));
            l.du = static_cast<int32_t>(std::lround(ln.du * 65536));
            const auto base = premultiplied(ln.n, ln.n + 3);
            auto out = base;
            blendSampledRow(out.data(), ln.n, l, m);
            const int y = l.v >> 16, fv = (l.v >> 8) & 255;
            for (int k = 0; k < ln.n; ++k) {
              const int64_t u = l.u + static_cast<int64_t>(k) * l.du;
              ASSERT_TRUE(u >= 0 && u < (static_cast<int64_t>(w - 1) << 16)) << "the line leaves the picture";
              const int x = static_cast<int>(u >> 16), fu = static_cast<int>((u >> 8) & 255);
              int s[4];
              for (int c = 0; c < 4; ++c) {
                int left = lerp(at(img, x, y)[c], at(img, x, y + 1)[c], fv), right = lerp(at(img, x + 1, y)[c], at(img, x + 1, y + 1)[c], fv);
                s[c] = m.plain() ? lerp(left, right, fu) : div255(lerp(left, right, fu) * m.c[c]);
              }
              for (int c = 0; c < 4; ++c) {
                const int want = opaque && m.plain() ? s[c] : s[c] + div255(base[k * 4 + c] * (255 - s[3]));
                ASSERT_EQ(out[k * 4 + c], want) << target << " step " << ln.du << " from " << ln.u0 << "," << ln.v0 << " n "
                                                << ln.n << " pixel " << k << " channel " << c << " window at " << ox
                                                << (opaque ? " opaque" : " translucent") << " mul " << int(m.c[0]);
              }
            }
          }
      }
    }
  });
  EXPECT_GE(targets, 1);
}

}  // namespace

// Rounded rectangles and discs against their coverage computed pixel by pixel: a pixel of the
// edge left out or filled whole where it is partial shows, far past rounding.
TEST(CanvasShapes, RoundedRectanglesMatchTheirCoverageAtEveryPixel) {
  struct Shape {
    const char* what;
    float cx, cy, w, h, radius;
  } shapes[] = {
      {"disc", 60.3f, 50.7f, 110, 110, 55},        {"badge", 40.5f, 30, 64, 52, 26},
      {"card", 100.2f, 70.6f, 180, 120, 24},       {"square", 30, 30, 20.4f, 16.8f, 0},
      {"pill across the edge", 5.5f, 20, 60, 24, 12}, {"tiny disc", 10.25f, 10.75f, 2.4f, 2.4f, 1.2f},
      {"thin bar", 50.1f, 40, 3, 70, 1.5f},
  };
  const Color colours[] = {{0.2f, 0.6f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.1f, 0.45f}, {0.9f, 0.9f, 0.9f, 0.12f}};
  const int W = 200, H = 140;
  for (const Shape& s : shapes)
    for (const Color& col : colours) {
      std::vector<uint8_t> px = premultiplied(W * H, 7, true);
      const std::vector<uint8_t> before = px;
      Canvas c{px.data(), W, H, W * 4};
      fillRoundedRect(c, s.cx, s.cy, s.w, s.h, s.radius, 0, col);
      const double hw = s.w / 2, hh = s.h / 2, r = std::min<double>(s.radius, std::min(hw, hh));
      int worst = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          double qx = std::abs(x + 0.5 - s.cx) - (hw - r), qy = std::abs(y + 0.5 - s.cy) - (hh - r);
          double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
          double a = col.a * std::clamp(0.5 - d, 0.0, 1.0);
          const double rgb[3] = {col.r, col.g, col.b};
          for (int k = 0; k < 4; ++k) {
            const size_t i = (static_cast<size_t>(y) * W + x) * 4 + k;
            double want = (k < 3 ? rgb[k] * a * 255 : a * 255) + before[i] * (1 - a);
            worst = std::max(worst, static_cast<int>(std::lround(std::abs(px[i] - want))));
          }
        }
      EXPECT_LE(worst, 2) << s.what << " at alpha " << col.a;
    }
}
