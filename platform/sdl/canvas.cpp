// Premultiplied blits, rounded rectangles and discs on the CPU.
#include "platform/sdl/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL_endian.h>

#include "platform/sdl/blend.h"

namespace qm {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr size_t kStreamBytes = size_t{4} << 20;  // larger than a core's own cache

// Coordinates past this (or not numbers at all) are refused before any integer conversion.
bool sane(float v) { return std::isfinite(v) && std::abs(v) < 1e7f; }

inline uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

bool upright(float deg) {
  float r = std::fmod(std::abs(deg), 360.f);
  return r < 0.01f || r > 359.99f;
}

// Colour × alpha as 0..256 multipliers of premultiplied channels.
struct Mul {
  uint32_t r, g, b, a;
  bool identity;
  Mul(Color tint, float alpha) {
    float k = std::clamp(tint.a * alpha, 0.f, 1.f);
    auto m = [&](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * k * 256 + 0.5f); };
    r = m(tint.r);
    g = m(tint.g);
    b = m(tint.b);
    a = static_cast<uint32_t>(k * 256 + 0.5f);
    identity = r == 256 && g == 256 && b == 256 && a == 256;
    auto m8 = [&](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * k * 255 + 0.5f); };
    mul8.c[0] = m8(tint.r);
    mul8.c[1] = m8(tint.g);
    mul8.c[2] = m8(tint.b);
    mul8.c[3] = static_cast<uint8_t>(k * 255 + 0.5f);
  }
  Mul8 mul8;
};

// All four 8-bit channels of a packed pixel times k/255, two channels per multiply.
inline uint32_t scale4(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FFu) * k;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k;
  rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = (ag + 0x00800080u + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// dst = src + dst × (1 − src alpha), one pixel, premultiplied.
inline void over(uint8_t* d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
  uint8_t s[4] = {static_cast<uint8_t>(sr), static_cast<uint8_t>(sg), static_cast<uint8_t>(sb), static_cast<uint8_t>(sa)};
  store(d, load(s) + scale4(load(d), 255 - sa));
}

// A run of one premultiplied colour.
void fillRow(uint8_t* d, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint8_t px[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
  blendFillRow(d, n, px);
}

struct Premul {
  uint32_t r, g, b, a;
  Premul(Color c, float coverage) {
    float a01 = std::clamp(c.a, 0.f, 1.f) * std::clamp(coverage, 0.f, 1.f);
    a = static_cast<uint32_t>(a01 * 255 + 0.5f);
    auto ch = [&](float v) { return std::min(a, static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * a01 * 255 + 0.5f)); };
    r = ch(c.r);
    g = ch(c.g);
    b = ch(c.b);
  }
};

// One colour laid down at partial coverage, pixel by pixel (edges of shapes).
struct EdgePainter {
  Canvas& c;
  uint32_t r, g, b, a;
  EdgePainter(Canvas& canvas, Color col) : c(canvas) {
    Premul p(col, 1);
    r = p.r;
    g = p.g;
    b = p.b;
    a = p.a;
  }
  void put(int x, int y, float coverage) {
    if (coverage <= 0) return;
    uint32_t k = coverage >= 1 ? 256 : static_cast<uint32_t>(coverage * 256 + 0.5f);
    uint32_t sa = (a * k) >> 8;
    if (sa == 0) return;
    uint8_t* d = c.px + static_cast<size_t>(y) * c.pitch + static_cast<size_t>(x) * 4;
    over(d, (r * k) >> 8, (g * k) >> 8, (b * k) >> 8, sa);
  }
  // put(x, y, 1) over [x0, x1), as put rounds it.
  void putFull(int y, int x0, int x1) {
    if (a == 0 || x0 >= x1) return;
    uint8_t* d = c.px + static_cast<size_t>(y) * c.pitch + static_cast<size_t>(x0) * 4;
    if (a == 255) {  // the colour itself, as over() leaves it
      fillRow(d, x1 - x0, r, g, b, a);
      return;
    }
    for (int x = x0; x < x1; ++x, d += 4) over(d, r, g, b, a);
  }
};

// The first x in [lo, hi) where `holds` does, for a test that once true stays true; hi if none.
template <class F>
int firstWhere(int lo, int hi, F holds) {
  while (lo < hi) {
    const int m = lo + (hi - lo) / 2;
    if (holds(m))
      hi = m;
    else
      lo = m + 1;
  }
  return lo;
}

// The fast path's rectangle: integer destination, whole or filled part of the source.
struct Blit {
  int dx, dy, sx, sy, w, h;
};

bool fastBlit(const Image& img, const Placement& p, Blit& b) {
  if (!upright(p.rotDeg) || p.flipX || p.flipY) return false;
  if (std::abs(p.w - img.width) >= 0.5f || std::abs(p.h - img.height) >= 0.5f) return false;
  if (p.method == FillMethod::Radial && p.fill < 1) return false;
  b.dx = static_cast<int>(std::floor(p.cx - p.w / 2 + 0.5f));
  b.dy = static_cast<int>(std::floor(p.cy - p.h / 2 + 0.5f));
  b.sx = b.sy = 0;
  b.w = img.width;
  b.h = img.height;
  if (p.fill < 1) {
    float f = std::clamp(p.fill, 0.f, 1.f);
    if (p.method == FillMethod::Horizontal) {
      b.w = static_cast<int>(std::lround(img.width * f));
    } else {
      int keep = static_cast<int>(std::lround(img.height * f));
      b.sy = img.height - keep;
      b.dy += b.sy;
      b.h = keep;
    }
  }
  return true;
}

void clip(const Canvas& c, Blit& b) {
  if (b.dx < 0) {
    b.sx -= b.dx;
    b.w += b.dx;
    b.dx = 0;
  }
  if (b.dy < 0) {
    b.sy -= b.dy;
    b.h += b.dy;
    b.dy = 0;
  }
  b.w = std::min(b.w, c.width - b.dx);
  b.h = std::min(b.h, c.height - b.dy);
}

struct Box {
  int x0, x1, y0, y1;
};

// A clockwise pie from twelve o'clock: per pixel, rare (a countdown ring).
void drawPie(Canvas& c, const Image& img, const Placement& p, const Mul& m, const Box& box, float f) {
  float rad = p.rotDeg * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
  float hw = p.w / 2, hh = p.h / 2;
  float sxScale = img.width / p.w, syScale = img.height / p.h;
  for (int y = box.y0; y < box.y1; ++y) {
    uint8_t* row = c.px + static_cast<size_t>(y) * c.pitch;
    float dyUp = p.cy - (y + 0.5f);
    for (int x = box.x0; x < box.x1; ++x) {
      float dx = x + 0.5f - p.cx;
      float lx = dx * cs + dyUp * sn, ly = -dx * sn + dyUp * cs;
      if (lx < -hw || lx >= hw || ly <= -hh || ly > hh) continue;
      float a = std::atan2(lx, ly);
      if (a < 0) a += 2 * kPi;
      if (a > f * 2 * kPi) continue;
      float u = (lx + hw) * sxScale, v = (hh - ly) * syScale;
      if (p.flipX) u = img.width - u;
      if (p.flipY) v = img.height - v;
      SampleLine one;
      one.src = img.row(0);
      one.stride = img.pixelStride();
      one.width = img.width;
      one.height = img.height;
      one.u = static_cast<int32_t>(std::lround((u - 0.5f) * 65536));
      one.v = static_cast<int32_t>(std::lround((v - 0.5f) * 65536));
      blendSampledRow(row + static_cast<size_t>(x) * 4, 1, one, m.mul8);
    }
  }
}

}  // namespace

Image Image::fromStraight(int width, int height, PixelBytes rgba, bool opaque) {
  Image img;
  img.width = width;
  img.height = height;
  img.opaque = opaque;
  img.px = std::move(rgba);
  if (!opaque)
    for (size_t i = 0; i + 3 < img.px.size(); i += 4) {
      uint32_t a = img.px[i + 3];
      if (a == 255) continue;
      img.px[i] = static_cast<uint8_t>(div255(img.px[i] * a));
      img.px[i + 1] = static_cast<uint8_t>(div255(img.px[i + 1] * a));
      img.px[i + 2] = static_cast<uint8_t>(div255(img.px[i + 2] * a));
    }
  return img;
}

Image Image::window(std::shared_ptr<const void> owner, const uint8_t* first, size_t stride, int width, int height) {
  Image img;
  img.width = width;
  img.height = height;
  img.opaque = true;
  img.viewOwner = std::move(owner);
  img.view = first;
  img.viewStride = stride;
  return img;
}

void clearCanvas(Canvas& c, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t px[4] = {r, g, b, a};
  uint32_t v;
  std::memcpy(&v, px, 4);
  for (int y = 0; y < c.height; ++y) {
    uint8_t* row = c.px + static_cast<size_t>(y) * c.pitch;
    if (r == g && g == b && b == a) {
      std::memset(row, r, static_cast<size_t>(c.width) * 4);
    } else {
      // Whole words, which the compiler turns into vector stores.
      uint32_t* w = reinterpret_cast<uint32_t*>(row);
      std::fill(w, w + c.width, v);
    }
  }
}

bool coversCanvas(const Canvas& c, const Image& img, const Placement& p, float alpha, Color tint) {
  if (!sane(p.cx) || !sane(p.cy) || !sane(p.w) || !sane(p.h)) return false;
  if (!img.opaque || p.fill < 1 || !Mul(tint, alpha).identity) return false;
  Blit b;
  if (fastBlit(img, p, b)) return b.dx <= 0 && b.dy <= 0 && b.dx + b.w >= c.width && b.dy + b.h >= c.height;
  // Scaled (a zoom, a glide) but not turned: bilinear samples of opaque pixels are opaque, and every
  // pixel centre inside the rectangle is drawn.
  if (std::fmod(std::abs(p.rotDeg), 360.f) != 0) return false;
  return p.cx - p.w / 2 <= 0 && p.cy - p.h / 2 <= 0 && p.cx + p.w / 2 >= c.width && p.cy + p.h / 2 >= c.height;
}

bool plainCopyAt(const Image& img, const Placement& p, Color tint, float alpha, int& x, int& y) {
  if (!sane(p.cx) || !sane(p.cy) || !sane(p.w) || !sane(p.h) || !std::isfinite(p.rotDeg)) return false;
  if (img.width <= 0 || img.height <= 0 || !img.opaque || p.fill < 1 || !Mul(tint, alpha).identity) return false;
  Blit b;
  if (!fastBlit(img, p, b)) return false;
  x = b.dx;
  y = b.dy;
  return true;
}

void drawImage(Canvas& c, const Image& img, const Placement& p, Color tint, float alpha) {
  if (img.width <= 0 || img.height <= 0 || !(p.w > 0) || !(p.h > 0) || !(p.fill > 0)) return;
  if (!sane(p.cx) || !sane(p.cy) || !sane(p.w) || !sane(p.h) || !std::isfinite(p.rotDeg)) return;
  Mul m(tint, alpha);
  if (m.a == 0) return;
  Blit b;
  if (fastBlit(img, p, b)) {
    clip(c, b);
    if (b.w <= 0 || b.h <= 0) return;
    const bool copy = img.opaque && m.identity;
    // Most of a frame copied (a background) is not read back soon: its stores skip the caches.
    const bool stream = copy && static_cast<long long>(b.w) * b.h * 2 >= static_cast<long long>(c.width) * c.height &&
                        static_cast<size_t>(b.w) * b.h * 4 >= kStreamBytes;
    for (int y = 0; y < b.h; ++y) {
      uint8_t* d = c.px + static_cast<size_t>(b.dy + y) * c.pitch + static_cast<size_t>(b.dx) * 4;
      const uint8_t* s = img.row(b.sy + y) + static_cast<size_t>(b.sx) * 4;
      if (stream)
        streamRow(d, s, static_cast<size_t>(b.w) * 4);
      else if (copy)
        std::memcpy(d, s, static_cast<size_t>(b.w) * 4);
      else
        blendOverRow(d, s, b.w, m.mul8);
    }
    if (stream) finishStreaming();
    return;
  }

  // Any other case (scaled for a moment by a tween, turned, mirrored, filled in part): each covered
  // pixel maps back into the picture and samples it bilinearly. The mapping is affine, so along a
  // row the covered pixels are one run and the picture position moves by a constant step.
  float rad = p.rotDeg * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
  float hw = p.w / 2, hh = p.h / 2;
  float ex = std::abs(hw * cs) + std::abs(hh * sn), ey = std::abs(hw * sn) + std::abs(hh * cs);
  int x0 = std::max(0, static_cast<int>(std::floor(p.cx - ex))), x1 = std::min(c.width, static_cast<int>(std::ceil(p.cx + ex)));
  int y0 = std::max(0, static_cast<int>(std::floor(p.cy - ey))), y1 = std::min(c.height, static_cast<int>(std::ceil(p.cy + ey)));
  float f = std::clamp(p.fill, 0.f, 1.f);
  if (p.method == FillMethod::Radial && f < 1) {
    drawPie(c, img, p, m, {x0, x1, y0, y1}, f);
    return;
  }
  // The element's own upright frame (y up) has the covered box [-hw, lxMax) × (-hh, lyMax].
  float lxMax = hw, lyMax = hh;
  if (f < 1 && p.method == FillMethod::Horizontal) lxMax = f * p.w - hw;
  if (f < 1 && p.method == FillMethod::Vertical) lyMax = f * p.h - hh;
  double sxScale = static_cast<double>(img.width) / p.w, syScale = static_cast<double>(img.height) / p.h;
  double du = cs * sxScale * (p.flipX ? -1 : 1), dv = sn * syScale * (p.flipY ? -1 : 1);
  SampleLine line;
  line.src = img.row(0);
  line.stride = img.pixelStride();
  line.width = img.width;
  line.height = img.height;
  line.opaque = img.opaque;
  line.du = static_cast<int32_t>(std::lround(du * 65536));
  line.dv = static_cast<int32_t>(std::lround(dv * 65536));
  // Upright, every covered row has the same run and starts at the same picture column: taken from
  // the first, a row only tests that it is covered and finds its picture row.
  const bool upright = sn == 0 && cs == 1;
  int runA = 0, runB = 0;
  bool run = false;
  for (int y = y0; y < y1; ++y) {
    float dyUp = p.cy - (y + 0.5f);
    if (run) {
      if (!(dyUp > -hh && dyUp <= lyMax)) continue;
      double v = (hh - dyUp) * syScale;
      if (p.flipY) v = img.height - v;
      line.v = static_cast<int32_t>(std::lround(std::clamp(v - 0.5, -1.0, img.height + 1.0) * 65536));
      blendSampledRow(c.px + static_cast<size_t>(y) * c.pitch + static_cast<size_t>(runA) * 4, runB - runA, line, m.mul8);
      continue;
    }
    auto local = [&](int x, float& lx, float& ly) {
      float dx = x + 0.5f - p.cx;
      lx = dx * cs + dyUp * sn;
      ly = -dx * sn + dyUp * cs;
    };
    auto inside = [&](int x) {
      float lx, ly;
      local(x, lx, ly);
      return lx >= -hw && lx < lxMax && ly > -hh && ly <= lyMax;
    };
    // The run from the two linear limits, then nudged to the exact per-pixel test.
    double lo = x0, hi = x1;
    auto limit = [&](double g0, double gd, double a, double b) {  // a <= g0 + x·gd <= b
      if (std::abs(gd) < 1e-9) {
        if (g0 < a || g0 > b) hi = lo;
        return;
      }
      double t0 = (a - g0) / gd, t1 = (b - g0) / gd;
      lo = std::max(lo, std::min(t0, t1));
      hi = std::min(hi, std::max(t0, t1));
    };
    double lx0 = (0.5 - p.cx) * cs + dyUp * sn, ly0 = -(0.5 - p.cx) * sn + dyUp * cs;
    limit(lx0, cs, -hw, lxMax);
    limit(ly0, -sn, -hh, lyMax);
    if (!(hi > lo)) continue;
    int xa = std::clamp(static_cast<int>(std::floor(lo)), x0, x1), xb = std::clamp(static_cast<int>(std::ceil(hi)) + 1, x0, x1);
    while (xa < xb && !inside(xa)) ++xa;
    while (xb > xa && !inside(xb - 1)) --xb;
    if (xa >= xb) continue;
    float lx, ly;
    local(xa, lx, ly);
    double u = (lx + hw) * sxScale, v = (hh - ly) * syScale;
    if (p.flipX) u = img.width - u;
    if (p.flipY) v = img.height - v;
    line.u = static_cast<int32_t>(std::lround(std::clamp(u - 0.5, -1.0, img.width + 1.0) * 65536));
    line.v = static_cast<int32_t>(std::lround(std::clamp(v - 0.5, -1.0, img.height + 1.0) * 65536));
    blendSampledRow(c.px + static_cast<size_t>(y) * c.pitch + static_cast<size_t>(xa) * 4, xb - xa, line, m.mul8);
    if (upright) run = true, runA = xa, runB = xb;
  }
}

void fillRoundedRect(Canvas& c, float cx, float cy, float w, float h, float radius, float rotDeg, Color color) {
  if (!(w > 0) || !(h > 0) || !(color.a > 0)) return;
  if (!sane(cx) || !sane(cy) || !sane(w) || !sane(h) || !std::isfinite(rotDeg) || !std::isfinite(radius)) return;
  float hw = w / 2, hh = h / 2;
  float r = std::clamp(radius, 0.f, std::min(hw, hh));
  // Signed distance to the rounded box in its own frame; a pixel's coverage is 0.5 − distance.
  auto coverage = [&](float lx, float ly) {
    float qx = std::abs(lx) - (hw - r), qy = std::abs(ly) - (hh - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
    return std::clamp(0.5f - d, 0.f, 1.f);
  };
  EdgePainter edge(c, color);
  if (!upright(rotDeg)) {
    float rad = rotDeg * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
    float ex = std::abs(hw * cs) + std::abs(hh * sn) + 1, ey = std::abs(hw * sn) + std::abs(hh * cs) + 1;
    int x0 = std::max(0, static_cast<int>(std::floor(cx - ex))), x1 = std::min(c.width, static_cast<int>(std::ceil(cx + ex)));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - ey))), y1 = std::min(c.height, static_cast<int>(std::ceil(cy + ey)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float dx = x + 0.5f - cx, dyUp = cy - (y + 0.5f);
        edge.put(x, y, coverage(dx * cs + dyUp * sn, -dx * sn + dyUp * cs));
      }
    return;
  }
  int x0 = std::max(0, static_cast<int>(std::floor(cx - hw))), x1 = std::min(c.width, static_cast<int>(std::ceil(cx + hw)));
  int y0 = std::max(0, static_cast<int>(std::floor(cy - hh))), y1 = std::min(c.height, static_cast<int>(std::ceil(cy + hh)));
  if (x0 >= x1 || y0 >= y1) return;
  // Pixels further than this from both sides are covered as fully as their row allows.
  auto innerRange = [&](float margin, int& i0, int& i1) {
    i0 = std::clamp(static_cast<int>(std::ceil(cx - hw + margin)), x0, x1);
    i1 = std::clamp(static_cast<int>(std::floor(cx + hw - margin)), i0, x1);
  };
  auto at = [&](int x, float ly) { return coverage(x + 0.5f - cx, ly); };
  // The first pixel whose centre is not left of the middle.
  int middle = std::clamp(static_cast<int>(std::ceil(cx - 0.5f)), x0, x1);
  while (middle > x0 && (middle - 1) + 0.5f - cx >= 0) --middle;
  while (middle < x1 && middle + 0.5f - cx < 0) ++middle;
  int band0, band1, corner0, corner1;
  innerRange(1, band0, band1);        // rows between the corners: only the outermost pixel is partial
  innerRange(r + 1, corner0, corner1);  // rows through the corners
  for (int y = y0; y < y1; ++y) {
    float ly = cy - (y + 0.5f);
    bool band = std::abs(ly) <= hh - r - 0.5f;
    int i0 = band ? band0 : corner0, i1 = band ? band1 : corner1;
    float mid = coverage(0, ly);
    // Coverage only grows toward the middle of a row, so on each side of it where coverage leaves
    // 0 and reaches 1 is found by halving; only the pixels between are computed one by one (a
    // disc's rows, a card's corners).
    const int left = std::min(i0, middle), right = std::max(i1, middle);
    const int in0 = firstWhere(x0, left, [&](int x) { return at(x, ly) > 0; });
    const int full0 = firstWhere(in0, left, [&](int x) { return at(x, ly) >= 1; });
    const int full1 = firstWhere(right, x1, [&](int x) { return at(x, ly) < 1; });
    const int in1 = firstWhere(full1, x1, [&](int x) { return at(x, ly) <= 0; });
    for (int x = in0; x < full0; ++x) edge.put(x, y, at(x, ly));
    edge.putFull(y, full0, left);
    for (int x = left; x < i0; ++x) edge.put(x, y, at(x, ly));
    if (mid > 0) {
      Premul pm(color, mid);
      fillRow(c.px + static_cast<size_t>(y) * c.pitch + static_cast<size_t>(i0) * 4, i1 - i0, pm.r, pm.g, pm.b, pm.a);
    }
    for (int x = i1; x < right; ++x) edge.put(x, y, at(x, ly));
    edge.putFull(y, right, full1);
    for (int x = full1; x < in1; ++x) edge.put(x, y, at(x, ly));
  }
}

void fillDisc(Canvas& c, float cx, float cy, float radius, Color color) {
  if (!(radius > 0) || !(color.a > 0) || !sane(cx) || !sane(cy) || !sane(radius)) return;
  EdgePainter edge(c, color);
  int x0 = std::max(0, static_cast<int>(std::floor(cx - radius - 1))), x1 = std::min(c.width, static_cast<int>(std::ceil(cx + radius + 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(cy - radius - 1))), y1 = std::min(c.height, static_cast<int>(std::ceil(cy + radius + 1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      edge.put(x, y, radius - std::sqrt(dx * dx + dy * dy) + 0.5f);
    }
}

}  // namespace qm
