// Separable resampling: area averaging when shrinking, linear interpolation when growing.
#include "platform/sdl/resample.h"

#include "platform/sdl/resample_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace qm {

namespace {

// One RGBA pixel as a vector of four floats (GCC and Clang vector extension).
typedef float V4 __attribute__((vector_size(16)));

// For each output pixel along one axis: the source indices and weights it reads.
struct AxisTaps {
  std::vector<int> first;   // per output: offset into index/weight
  std::vector<int> count;
  std::vector<int> index;   // source pixel, relative to lo
  std::vector<float> weight;
  int lo = 0, hi = -1;      // source pixels the axis may read, inclusive
  int maxCount = 0;
};

AxisTaps makeTaps(float start, float len, int dst, int texSize) {
  AxisTaps t;
  t.lo = std::clamp(static_cast<int>(std::floor(start)), 0, texSize - 1);
  t.hi = std::clamp(static_cast<int>(std::ceil(start + len)) - 1, t.lo, texSize - 1);
  float scale = len / dst;
  auto addTap = [&](int i, int j, float w) {
    if (w <= 0) return;
    int k = std::clamp(j, t.lo, t.hi) - t.lo;
    // Taps clamped at the edge fold onto the same pixel.
    if (t.count[i] > 0 && t.index.back() == k) {
      t.weight.back() += w;
    } else {
      t.index.push_back(k);
      t.weight.push_back(w);
      ++t.count[i];
    }
  };
  t.first.resize(dst);
  t.count.resize(dst);
  for (int i = 0; i < dst; ++i) {
    t.first[i] = static_cast<int>(t.index.size());
    if (scale >= 1) {
      // Shrinking: the average of the source pixels under the output pixel, by area.
      float l = start + i * scale, r = l + scale;
      for (int j = static_cast<int>(std::floor(l)); j < static_cast<int>(std::ceil(r)); ++j)
        addTap(i, j, std::min(r, j + 1.f) - std::max(l, static_cast<float>(j)));
    } else {
      // Growing: linear interpolation between the two nearest pixel centres.
      float c = start + (i + 0.5f) * scale;
      int j0 = static_cast<int>(std::floor(c - 0.5f));
      addTap(i, j0, 1.f - std::abs(j0 + 0.5f - c));
      addTap(i, j0 + 1, 1.f - std::abs(j0 + 1.5f - c));
    }
    float sum = 0;
    for (int k = 0; k < t.count[i]; ++k) sum += t.weight[t.first[i] + k];
    if (t.count[i] == 0) {  // a sliver narrower than a pixel: take the nearest
      int nearest = static_cast<int>(std::floor(start + (i + 0.5f) * scale));
      t.index.push_back(std::clamp(nearest, t.lo, t.hi) - t.lo);
      t.weight.push_back(1);
      t.count[i] = 1;
      sum = 1;
    }
    for (int k = 0; k < t.count[i]; ++k) t.weight[t.first[i] + k] /= sum;
    t.maxCount = std::max(t.maxCount, t.count[i]);
  }
  return t;
}

// Fixed-point weights summing to exactly 1 << bits.
std::vector<int32_t> fixedWeights(const AxisTaps& t, int bits) {
  const int one = 1 << bits;
  std::vector<int32_t> w(t.weight.size());
  for (size_t i = 0; i < t.first.size(); ++i) {
    int f = t.first[i], n = t.count[i], sum = 0, big = f;
    for (int k = f; k < f + n; ++k) {
      w[k] = static_cast<int32_t>(std::lround(t.weight[k] * one));
      sum += w[k];
      if (w[k] > w[big]) big = k;
    }
    w[big] += one - sum;
  }
  return w;
}

// Integers all the way, in vector kernels. Each output row first sums the picture rows under it
// (one pass over whole rows), then filters that row along itself with the same taps for every row.
// Opaque pictures (every JPEG) are filtered as they are; translucent ones premultiplied (a copy of
// the region made once), so clear pixels do not darken edges, and are then made straight again.
// rowAt(r): source row ys.lo + r from its column xs.lo; rows are asked for in non-decreasing order.
template <class RowAt>
bool resampleFixed(const AxisTaps& xs, const AxisTaps& ys, bool opaque, RowAt rowAt, uint8_t* px, int dstW, int dstH,
                   bool* outOpaque) {
  const int srcCols = xs.hi - xs.lo + 1, srcRows = ys.hi - ys.lo + 1;
  std::vector<int32_t> wx8 = fixedWeights(xs, 8), wy = fixedWeights(ys, 15);
  // The same number of taps for every column (unused ones weigh nothing), tap by tap.
  const int m = xs.maxCount;
  std::vector<int32_t> tapIndex(static_cast<size_t>(dstW) * m);
  std::vector<uint32_t> tapWeight(static_cast<size_t>(dstW) * m, 0);
  for (int x = 0; x < dstW; ++x)
    for (int j = 0; j < m; ++j) {
      bool real = j < xs.count[x];
      int k = xs.first[x] + (real ? j : 0);
      tapIndex[static_cast<size_t>(j) * dstW + x] = xs.index[k];
      tapWeight[static_cast<size_t>(j) * dstW + x] = real ? static_cast<uint32_t>(wx8[k]) : 0;
    }
  std::vector<uint8_t> pre;
  if (!opaque) {
    pre.resize(static_cast<size_t>(srcCols) * srcRows * 4);
    for (int y = 0; y < srcRows; ++y) {
      const uint8_t* s = rowAt(y);
      uint8_t* d = &pre[static_cast<size_t>(y) * srcCols * 4];
      for (int x = 0; x < srcCols * 4; x += 4) {
        uint32_t a = s[x + 3];
        for (int c = 0; c < 3; ++c) d[x + c] = static_cast<uint8_t>((s[x + c] * a + 127) / 255);
        d[x + 3] = static_cast<uint8_t>(a);
      }
    }
  }
  const size_t preStride = static_cast<size_t>(srcCols) * 4;
  const RowFilter filter(tapIndex, tapWeight, m, dstW, srcCols);
  std::vector<uint32_t> summed(static_cast<size_t>(srcCols) + filter.padPixels());
  std::vector<const uint8_t*> rows(ys.maxCount);
  std::vector<uint16_t> weights(ys.maxCount);
  bool allOpaque = true;
  for (int y = 0; y < dstH; ++y) {
    int f = ys.first[y], n = ys.count[y];
    for (int k = 0; k < n; ++k) {
      rows[k] = opaque ? rowAt(ys.index[f + k]) : pre.data() + ys.index[f + k] * preStride;
      if (!rows[k]) return false;
      weights[k] = static_cast<uint16_t>(wy[f + k]);
    }
    sumRows(reinterpret_cast<uint8_t*>(summed.data()), rows.data(), weights.data(), n, srcCols * 4);
    uint8_t* o = px + static_cast<size_t>(y) * dstW * 4;
    filter.run(reinterpret_cast<uint32_t*>(o), summed.data());
    if (opaque) continue;
    for (int x = 0; x < dstW * 4; x += 4) {
      uint32_t a = o[x + 3];
      if (a == 255) continue;
      allOpaque = false;
      for (int c = 0; c < 3; ++c)
        o[x + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (o[x + c] * 255u + a / 2) / a));
    }
  }
  *outOpaque = opaque || allOpaque;
  return true;
}

bool regionOpaque(const Texture& tex, const AxisTaps& xs, const AxisTaps& ys) {
  if (tex.opaque) return true;
  for (int y = ys.lo; y <= ys.hi; ++y) {
    const uint8_t* s = &tex.rgba[(static_cast<size_t>(y) * tex.width + xs.lo) * 4];
    uint8_t all = 255;
    for (int x = 0; x <= xs.hi - xs.lo; ++x) all &= s[x * 4 + 3];
    if (all != 255) return false;
  }
  return true;
}

// Checks the request, sizes the output and lays out both axes' taps; false when nothing can be made.
bool begin(const Texture& tex, Rect src, int dstW, int dstH, AxisTaps& xs, AxisTaps& ys, bool part = false) {
  auto sane = [](float v) { return std::isfinite(v) && std::abs(v) < 1e7f; };
  if (dstW <= 0 || dstH <= 0 || tex.width <= 0 || tex.height <= 0 || !(src.w > 0) || !(src.h > 0) ||
      !sane(src.x) || !sane(src.y) || !sane(src.w) || !sane(src.h) ||
      (!part && tex.rgba.size() < static_cast<size_t>(tex.width) * tex.height * 4))
    return false;
  // Texture rows are stored from the top; the rectangle is measured from the bottom.
  float top = tex.height - (src.y + src.h);
  xs = makeTaps(src.x, src.w, dstW, tex.width);
  ys = makeTaps(top, src.h, dstH, tex.height);
  return true;
}

// resampleRegion into px (dstW × dstH × 4 bytes); false when nothing can be made.
bool resampleRegionInto(const Texture& tex, Rect src, int dstW, int dstH, uint8_t* px, bool* outOpaque) {
  AxisTaps xs, ys;
  if (!begin(tex, src, dstW, dstH, xs, ys)) return false;
  const bool opaque = regionOpaque(tex, xs, ys);
  // Whole pixels at their own size (a shape made at the size it is drawn): the pixels as they are.
  const float top = tex.height - (src.y + src.h);
  if (src.w == static_cast<float>(dstW) && src.h == static_cast<float>(dstH) && src.x == std::floor(src.x) &&
      top == std::floor(top) && xs.hi - xs.lo + 1 == dstW && ys.hi - ys.lo + 1 == dstH) {
    for (int y = 0; y < dstH; ++y)
      std::memcpy(px + static_cast<size_t>(y) * dstW * 4,
                  &tex.rgba[(static_cast<size_t>(ys.lo + y) * tex.width + xs.lo) * 4], static_cast<size_t>(dstW) * 4);
    *outOpaque = opaque;
    return true;
  }
  const uint8_t* base = &tex.rgba[(static_cast<size_t>(ys.lo) * tex.width + xs.lo) * 4];
  const size_t stride = static_cast<size_t>(tex.width) * 4;
  return resampleFixed(xs, ys, opaque, [&](int r) { return base + r * stride; }, px, dstW, dstH, outOpaque);
}

}  // namespace

Resampled resampleRegion(const Texture& tex, Rect src, int dstW, int dstH) {
  Resampled out;
  if (dstW <= 0 || dstH <= 0) return out;
  out.rgba.assign(static_cast<size_t>(dstW) * dstH * 4, 0);
  if (!resampleRegionInto(tex, src, dstW, dstH, out.rgba.data(), &out.opaque)) {
    out.rgba.clear();
    return out;
  }
  out.width = dstW;
  out.height = dstH;
  return out;
}

Resampled resampleSliced(const Texture& tex, Rect src, float border, int dstW, int dstH) {
  if (border <= 0 || src.w <= 0 || src.h <= 0 || dstW < 1 || dstH < 1) return resampleRegion(tex, src, dstW, dstH);
  border = std::min({border, src.w / 2, src.h / 2});
  float k = static_cast<float>(dstH) / src.h;
  k = std::min({k, dstW / (2 * border), dstH / (2 * border)});
  // The whole sprite at one scale first, so the corners are filtered as any picture is; the band
  // between them is then repeated, which is exact where it is even along the stretch, as faces are.
  const int uw = std::max(1, static_cast<int>(std::lround(src.w * k)));
  const int uh = std::max(1, static_cast<int>(std::lround(src.h * k)));
  Resampled u = resampleRegion(tex, src, uw, uh);
  if (u.rgba.empty() || (uw == dstW && uh == dstH)) return u;
  const int cx = std::min(static_cast<int>(std::lround(border * k)), std::min(uw, dstW) / 2);
  const int cy = std::min(static_cast<int>(std::lround(border * k)), std::min(uh, dstH) / 2);
  auto from = [](int d, int dst, int c, int un) {
    if (d < c) return d;
    if (d >= dst - c) return un - (dst - d);
    const int band = un - 2 * c;
    if (band <= 0) return std::clamp(c, 0, un - 1);
    return c + std::min(band - 1, static_cast<int>((static_cast<int64_t>(d - c) * band) / std::max(1, dst - 2 * c)));
  };
  std::vector<int> cols(dstW);
  for (int x = 0; x < dstW; ++x) cols[x] = std::clamp(from(x, dstW, cx, uw), 0, uw - 1);
  Resampled out;
  out.width = dstW;
  out.height = dstH;
  out.opaque = u.opaque;
  out.rgba.resize(static_cast<size_t>(dstW) * dstH * 4);
  for (int y = 0; y < dstH; ++y) {
    const int sy = std::clamp(from(y, dstH, cy, uh), 0, uh - 1);
    const uint8_t* row = &u.rgba[static_cast<size_t>(sy) * uw * 4];
    uint8_t* o = &out.rgba[static_cast<size_t>(y) * dstW * 4];
    for (int x = 0; x < dstW; ++x) std::memcpy(o + x * 4, row + cols[x] * 4, 4);
  }
  return out;
}

Resampled resampleRegionExact(const Texture& tex, Rect src, int dstW, int dstH) {
  Resampled out;
  AxisTaps xs, ys;
  if (!begin(tex, src, dstW, dstH, xs, ys)) return out;
  out.width = dstW;
  out.height = dstH;
  out.rgba.assign(static_cast<size_t>(dstW) * dstH * 4, 0);
  int srcCols = xs.hi - xs.lo + 1;

  // Horizontally filtered rows, premultiplied, one pixel a vector, in a ring: output rows read
  // source rows in non-decreasing order, so each source row is filtered once.
  int ring = ys.maxCount + 1;
  std::vector<V4> rows(static_cast<size_t>(ring) * dstW);
  std::vector<int> rowHeld(ring, -1);
  std::vector<char> rowOpaque(ring, 1);
  std::vector<V4> pre(srcCols);
  std::vector<V4> acc(dstW);

  auto filteredRow = [&](int r, bool& opaque) -> const V4* {
    int slot = r % ring;
    V4* dst = &rows[static_cast<size_t>(slot) * dstW];
    if (rowHeld[slot] != r) {
      rowHeld[slot] = r;
      const uint8_t* s = &tex.rgba[(static_cast<size_t>(ys.lo + r) * tex.width + xs.lo) * 4];
      bool rowOpq = true;
      for (int x = 0; x < srcCols; ++x) rowOpq &= s[x * 4 + 3] == 255;
      rowOpaque[slot] = rowOpq;
      for (int x = 0; x < srcCols; ++x) {
        V4 v = {static_cast<float>(s[x * 4]), static_cast<float>(s[x * 4 + 1]), static_cast<float>(s[x * 4 + 2]),
                static_cast<float>(s[x * 4 + 3])};
        if (!rowOpq) {
          float k = v[3] * (1.f / 255.f);
          v = v * V4{k, k, k, 1.f};
        }
        pre[x] = v;
      }
      for (int x = 0; x < dstW; ++x) {
        V4 a = {0, 0, 0, 0};
        int f = xs.first[x];
        for (int k = 0; k < xs.count[x]; ++k) a += pre[xs.index[f + k]] * xs.weight[f + k];
        dst[x] = a;
      }
    }
    opaque &= rowOpaque[slot] != 0;
    return dst;
  };

  bool allOpaque = true;
  for (int y = 0; y < dstH; ++y) {
    std::fill(acc.begin(), acc.end(), V4{0, 0, 0, 0});
    bool opaque = true;
    int f = ys.first[y];
    for (int k = 0; k < ys.count[y]; ++k) {
      const V4* row = filteredRow(ys.index[f + k], opaque);
      float w = ys.weight[f + k];
      for (int x = 0; x < dstW; ++x) acc[x] += row[x] * w;
    }
    uint8_t* o = &out.rgba[static_cast<size_t>(y) * dstW * 4];
    if (opaque) {
      for (int x = 0; x < dstW; ++x) {
        for (int c = 0; c < 3; ++c) o[x * 4 + c] = static_cast<uint8_t>(std::clamp(acc[x][c] + 0.5f, 0.f, 255.f));
        o[x * 4 + 3] = 255;
      }
      continue;
    }
    for (int x = 0; x < dstW; ++x) {
      float a = acc[x][3];
      if (a < 0.5f) {
        allOpaque = false;
        continue;  // stays transparent black
      }
      float k = 255.f / a;
      for (int c = 0; c < 3; ++c) o[x * 4 + c] = static_cast<uint8_t>(std::clamp(acc[x][c] * k + 0.5f, 0.f, 255.f));
      uint8_t a8 = static_cast<uint8_t>(std::min(a + 0.5f, 255.f));
      o[x * 4 + 3] = a8;
      allOpaque &= a8 == 255;
    }
  }
  out.opaque = allOpaque;
  return out;
}

void makeShownCopy(Texture& tex, float scale) {
  int w = static_cast<int>(std::lround(tex.width * scale)), h = static_cast<int>(std::lround(tex.height * scale));
  if (w <= 0 || h <= 0) return;
  auto copy = std::make_shared<ShownCopy>();
  copy->rgba.resize(static_cast<size_t>(w) * h * 4);
  bool opaque = false;
  if (!resampleRegionInto(tex, {0, 0, static_cast<float>(tex.width), static_cast<float>(tex.height)}, w, h,
                          copy->rgba.data(), &opaque))
    return;
  copy->scale = scale;
  copy->width = w;
  copy->height = h;
  tex.shown = std::move(copy);
}

bool makeShownPart(Texture& tex, Rect src, int dstW, int dstH) {
  if (tex.shown || !tex.pending || !tex.opaque) return false;
  AxisTaps xs, ys;
  if (!begin(tex, src, dstW, dstH, xs, ys, true)) return false;
  std::unique_ptr<PictureRows> rows = tex.pending->readPart(xs.lo, xs.hi + 1, ys.lo, ys.hi + 1, ys.maxCount);
  if (!rows) return false;
  auto copy = std::make_shared<ShownCopy>();
  // Sized as the whole picture, so it takes the block of a picture let go, whose pages are there:
  // a fresh block's first touch can cost more than the decode.
  const size_t bytes = static_cast<size_t>(dstW) * dstH * 4;
  copy->rgba.reserve(std::max(bytes, static_cast<size_t>(tex.width) * tex.height * 4));
  copy->rgba.resize(bytes);
  bool opaque = true;
  if (!resampleFixed(xs, ys, true, [&](int r) { return rows->row(ys.lo + r); }, copy->rgba.data(), dstW, dstH, &opaque))
    return false;
  copy->scale = static_cast<float>(dstW) / src.w;
  copy->width = dstW;
  copy->height = dstH;
  copy->fromX = src.x;
  copy->fromTop = static_cast<float>(tex.height) - (src.y + src.h);
  tex.shown = std::move(copy);
  return true;
}

const uint8_t* findShownCut(const Texture& tex, Rect src, int dstW, int dstH) {
  const ShownCopy* c = tex.shown.get();
  if (!c || !(src.w > 0) || !(src.h > 0) || dstW <= 0 || dstH <= 0) return nullptr;
  // Within a few hundredths of a pixel across the picture: the same pixels, offset by under one.
  float kx = dstW / src.w, ky = dstH / src.h;
  if (std::abs(kx - c->scale) * src.w > 1.5f || std::abs(ky - c->scale) * src.h > 1.5f) return nullptr;
  long x0 = std::lround((src.x - c->fromX) * c->scale),
       y0 = std::lround((tex.height - src.y - src.h - c->fromTop) * c->scale);
  if (x0 < 0 || y0 < 0 || x0 + dstW > c->width || y0 + dstH > c->height) return nullptr;
  return &c->rgba[(static_cast<size_t>(y0) * c->width + x0) * 4];
}

Resampled cutShownCopy(const Texture& tex, Rect src, int dstW, int dstH) {
  Resampled out;
  const uint8_t* first = findShownCut(tex, src, dstW, dstH);
  if (!first) return out;
  const size_t stride = static_cast<size_t>(tex.shown->width) * 4;
  out.width = dstW;
  out.height = dstH;
  out.opaque = tex.opaque;
  out.rgba.resize(static_cast<size_t>(dstW) * dstH * 4);
  for (int y = 0; y < dstH; ++y)
    std::memcpy(&out.rgba[static_cast<size_t>(y) * dstW * 4], first + y * stride, static_cast<size_t>(dstW) * 4);
  return out;
}

}  // namespace qm
