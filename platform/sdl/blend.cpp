// Highway kernels, compiled once per instruction set by foreach_target and picked on first use.
// Pixels stay packed as they are in memory and are worked on two channels to a 16-bit lane; sampled
// pixels are picked into place by lane shuffles where a vector of them reads nearby texels, by
// gathers otherwise.
#include "platform/sdl/blend.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/sdl/blend.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#ifndef QM_BLEND_SCALAR_ONCE
#define QM_BLEND_SCALAR_ONCE
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace qm::blend_detail {

// Rows and tables on whole cache lines, so a vector load or store of them never spans two.
template <class T>
struct LineAllocator {
  using value_type = T;
  LineAllocator() = default;
  template <class U>
  LineAllocator(const LineAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{64})); }
  void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t{64}); }
  template <class U>
  bool operator==(const LineAllocator<U>&) const {
    return true;
  }
};
template <class T>
using LineVector = std::vector<T, LineAllocator<T>>;

// Where in `room` (4 KiB more than a row) to put a row of texels blended from rows a and b and then
// drawn to d: away from all three in their place within a 4 KiB page, as a load whose address
// matches an earlier store's there waits for it as if it read what that store wrote.
inline size_t apartOffset(const void* room, const void* a, const void* b, const void* d) {
  auto page = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) & 4095); };
  uint32_t x[3] = {page(a), page(b), page(d)};
  std::sort(x, x + 3);
  uint32_t start = x[2], gap = 4096 - x[2] + x[0];
  for (int i = 0; i < 2; ++i)
    if (x[i + 1] - x[i] > gap) start = x[i], gap = x[i + 1] - x[i];
  const uint32_t at = (start + gap / 2) & 4095 & ~63u;
  return (at - page(room)) & 4095;
}

static_assert(std::endian::native == std::endian::little, "alpha is taken from the top byte of a pixel word");

constexpr uint32_t kM = 0x00FF00FFu;

inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t rb = (((a & kM) * (256 - f) + (b & kM) * f) >> 8) & kM;
  uint32_t ag = (((a >> 8) & kM) * (256 - f) + ((b >> 8) & kM) * f) & ~kM;
  return rb | ag;
}

inline uint32_t scale(uint32_t p, const Mul8& m) {
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= div255(((p >> (8 * c)) & 255) * m.c[c]) << (8 * c);
  return out;
}

inline uint32_t over(uint32_t s, uint32_t d) {
  uint32_t inv = 255 - (s >> 24);
  uint32_t rb = (d & kM) * inv + 0x00800080u, ag = ((d >> 8) & kM) * inv + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kM)) >> 8) & kM;
  ag = (ag + ((ag >> 8) & kM)) & ~kM;
  uint32_t sum = s + (rb | ag);
  return sum;
}

inline void overRowScalar(uint8_t* d, const uint8_t* s, int n, const Mul8& m) {
  for (int i = 0; i < n; ++i, d += 4, s += 4) {
    if (s[3] == 0) continue;
    uint32_t sv, dv;
    std::memcpy(&sv, s, 4);
    std::memcpy(&dv, d, 4);
    if (!m.plain()) sv = scale(sv, m);
    dv = over(sv, dv);
    std::memcpy(d, &dv, 4);
  }
}

inline void sampledRowScalar(uint8_t* d, int n, SampleLine l, const Mul8& m) {
  const int64_t maxU = static_cast<int64_t>(l.width - 1) << 16, maxV = static_cast<int64_t>(l.height - 1) << 16;
  const bool store = l.opaque && m.plain();
  for (int i = 0; i < n; ++i, d += 4) {
    int64_t u = std::clamp<int64_t>(l.u + static_cast<int64_t>(i) * l.du, 0, maxU);
    int64_t v = std::clamp<int64_t>(l.v + static_cast<int64_t>(i) * l.dv, 0, maxV);
    int iu = static_cast<int>(u >> 16), iv = static_cast<int>(v >> 16);
    uint32_t fu = (u >> 8) & 255, fv = (v >> 8) & 255;
    int iu1 = std::min(iu + 1, l.width - 1), iv1 = std::min(iv + 1, l.height - 1);
    auto px = [&](int x, int y) {
      uint32_t p;
      std::memcpy(&p, l.src + (static_cast<size_t>(y) * l.pitch() + x) * 4, 4);
      return p;
    };
    uint32_t s = lerp(lerp(px(iu, iv), px(iu1, iv), fu), lerp(px(iu, iv1), px(iu1, iv1), fu), fv);
    if (!m.plain()) s = scale(s, m);
    uint32_t dv;
    std::memcpy(&dv, d, 4);
    dv = store ? s : over(s, dv);
    std::memcpy(d, &dv, 4);
  }
}

}  // namespace qm::blend_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace qm {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// Pixels stay where they are in memory: each 16-bit lane holds two channels, the low byte red or
// blue, the high byte green or alpha, so splitting into even and odd bytes needs no shuffles and
// a frame streams through at one load or store per vector.
template <class D16, class V>
HWY_INLINE V Even(D16 d, V v) {
  return hn::And(v, hn::Set(d, 0x00FF));
}
template <class V>
HWY_INLINE V Odd(V v) {
  return hn::ShiftRight<8>(v);
}
template <class V>
HWY_INLINE V Join(V even, V odd) {
  return hn::Or(even, hn::ShiftLeft<8>(odd));
}

// x / 255 rounded, x ≤ 255·255: with t = x + 128, (t + (t >> 8)) >> 8 equals t·257 >> 16.
template <class D16, class V>
HWY_INLINE V Div255(D16 d, V x) {
  return hn::MulHigh(hn::Add(x, hn::Set(d, 128)), hn::Set(d, 257));
}

// A value below 1 << 16 in each 32-bit lane, copied into both of its 16-bit halves.
template <class D32, class V>
HWY_INLINE hn::Vec<hn::Repartition<uint16_t, D32>> Spread(D32, V v) {
  return hn::BitCast(hn::Repartition<uint16_t, D32>(), hn::Or(v, hn::ShiftLeft<16>(v)));
}

// Each channel times its multiplier / 255: `even` holds red's and blue's in each pixel, `odd` green's and alpha's.
template <class D16, class V>
HWY_INLINE V Scale(D16 d, V px, V even, V odd) {
  return Join(Div255(d, hn::Mul(Even(d, px), even)), Div255(d, hn::Mul(Odd(px), odd)));
}

// 255 − alpha of each pixel in both of its 16-bit lanes: one byte shuffle of the complement.
template <class D8, class V>
HWY_INLINE hn::Vec<hn::Repartition<uint16_t, D8>> InverseAlpha(D8 d8, V s) {
  alignas(16) static constexpr uint8_t kPick[16] = {3, 0x80, 3, 0x80, 7, 0x80, 7, 0x80, 11, 0x80, 11, 0x80, 15, 0x80, 15, 0x80};
  return hn::BitCast(hn::Repartition<uint16_t, D8>(), hn::TableLookupBytesOr0(hn::Not(s), hn::LoadDup128(d8, kPick)));
}

// s + d·(1 − alpha of s), premultiplied; saturating, for a source that is not truly premultiplied.
template <class D8, class V>
HWY_INLINE V OverPx(D8 d8, V s, V dst) {
  const hn::Repartition<uint16_t, D8> d16;
  auto inv = InverseAlpha(d8, s);
  auto dv = hn::BitCast(d16, dst);
  auto rest = Join(Div255(d16, hn::Mul(Even(d16, dv), inv)), Div255(d16, hn::Mul(Odd(dv), inv)));
  return hn::SaturatedAdd(s, hn::BitCast(d8, rest));
}

struct Multipliers {
  uint32_t even, odd;  // red | blue << 16, green | alpha << 16
  explicit Multipliers(const Mul8& m) : even(m.c[0] | m.c[2] << 16u), odd(m.c[1] | m.c[3] << 16u) {}
};

// Whole vectors of n pixels; returns how many pixels it did. Vectors of clear pixels are skipped and
// of opaque ones copied. Testing four vectors at once computes less but, measured over a whole
// frame, streams slower; fetching a frame row ahead streams faster.
template <bool Plain, class D8>
HWY_INLINE int OverSpan(D8 d8, uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, const Mul8& mul) {
  const hn::Repartition<uint16_t, D8> d16;
  const hn::Repartition<uint32_t, D8> d32;
  const int px = static_cast<int>(hn::Lanes(d32));
  const Multipliers k(mul);
  const auto even = hn::BitCast(d16, hn::Set(d32, k.even)), odd = hn::BitCast(d16, hn::Set(d32, k.odd));
  const auto alpha = hn::Set(d32, 0xFF000000u), none = hn::Zero(d32);
  int i = 0;
  for (; i + px <= n; i += px) {
    const uint8_t* from = s + i * 4;
    uint8_t* to = d + i * 4;
    hwy::Prefetch(from + 4096);
    hwy::Prefetch(to + 4096);
    auto sv = hn::LoadU(d8, from);
    auto a = hn::And(hn::BitCast(d32, sv), alpha);
    // A multiplier only lowers alpha: clear stays clear, opaque need not stay opaque.
    if (hn::AllTrue(d32, hn::Eq(a, none))) continue;
    if (Plain && hn::AllTrue(d32, hn::Eq(a, alpha))) {
      hn::StoreU(sv, d8, to);
      continue;
    }
    if (!Plain) sv = hn::BitCast(d8, Scale(d16, hn::BitCast(d16, sv), even, odd));
    hn::StoreU(OverPx(d8, sv, hn::LoadU(d8, to)), d8, to);
  }
  return i;
}

template <bool Plain>
HWY_INLINE void OverRowT(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, const Mul8& mul) {
  int i = OverSpan<Plain>(hn::ScalableTag<uint8_t>(), d, s, n, mul);
  // The tail of a wide vector in 128-bit steps, then pixel by pixel.
  i += OverSpan<Plain>(hn::CappedTag<uint8_t, 16>(), d + i * 4, s + i * 4, n - i, mul);
  blend_detail::overRowScalar(d + i * 4, s + i * 4, n - i, mul);
}

void OverRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, const Mul8& mul) {
  if (mul.plain())
    OverRowT<true>(d, s, n, mul);
  else
    OverRowT<false>(d, s, n, mul);
}

template <class D8>
HWY_INLINE int FillSpan(D8 d8, uint8_t* HWY_RESTRICT d, int n, const uint8_t* HWY_RESTRICT color) {
  const hn::Repartition<uint32_t, D8> d32;
  const int px = static_cast<int>(hn::Lanes(d32));
  uint32_t cv;
  std::memcpy(&cv, color, 4);
  const auto c = hn::BitCast(d8, hn::Set(d32, cv));
  int i = 0;
  for (; i + px <= n; i += px) hn::StoreU(OverPx(d8, c, hn::LoadU(d8, d + i * 4)), d8, d + i * 4);
  return i;
}

void FillRow(uint8_t* HWY_RESTRICT d, int n, const uint8_t* HWY_RESTRICT color) {
  int i = FillSpan(hn::ScalableTag<uint8_t>(), d, n, color);
  i += FillSpan(hn::CappedTag<uint8_t, 16>(), d + i * 4, n - i, color);
  uint32_t cv;
  std::memcpy(&cv, color, 4);
  for (d += i * 4; i < n; ++i, d += 4) {
    uint32_t dv;
    std::memcpy(&dv, d, 4);
    dv = blend_detail::over(cv, dv);
    std::memcpy(d, &dv, 4);
  }
}

// a·g + b·f over 256 in every channel, f and g = 256 − f given per 16-bit lane.
template <class D16, class V>
HWY_INLINE V Lerp(D16 d, V a, V b, V f, V g) {
  auto even = hn::ShiftRight<8>(hn::Add(hn::Mul(Even(d, a), g), hn::Mul(Even(d, b), f)));
  auto odd = hn::And(hn::Add(hn::Mul(Odd(a), g), hn::Mul(Odd(b), f)), hn::Set(d, 0xFF00));
  return hn::Or(even, odd);
}
template <class D16, class V>
HWY_INLINE V Lerp(D16 d, V a, V b, V f) {
  return Lerp(d, a, b, f, hn::Sub(hn::Set(d, 256), f));
}

// A texel and its right neighbour at each index, as one 64-bit gather.
template <class DU, class VI>
HWY_INLINE void GatherPairs(DU du, const uint32_t* base, VI idx, hn::Vec<DU>& left, hn::Vec<DU>& right) {
  const hn::RebindToSigned<DU> di;
  const hn::Half<decltype(di)> dih;
  const hn::Repartition<int64_t, DU> di64;
  const hn::Repartition<uint64_t, DU> du64;
  auto bytes = hn::ShiftLeft<2>(idx);
  const uint64_t* b64 = reinterpret_cast<const uint64_t*>(base);
  auto lo = hn::BitCast(du, hn::GatherOffset(du64, b64, hn::PromoteTo(di64, hn::LowerHalf(dih, bytes))));
  auto hi = hn::BitCast(du, hn::GatherOffset(du64, b64, hn::PromoteTo(di64, hn::UpperHalf(dih, bytes))));
  left = hn::ConcatEven(du, hi, lo);
  right = hn::ConcatOdd(du, hi, lo);
}

// Two picture rows blended into one, for a line that stays on one picture row (no turn).
template <class D8>
HWY_INLINE int LerpSpan(D8 d8, uint8_t* HWY_RESTRICT o, const uint8_t* a, const uint8_t* b, int bytes, uint32_t f) {
  const hn::Repartition<uint16_t, D8> d16;
  const int lanes = static_cast<int>(hn::Lanes(d8));
  const auto vf = hn::Set(d16, static_cast<uint16_t>(f));
  int i = 0;
  for (; i + lanes <= bytes; i += lanes) {
    // The next line down reads this one's lower row as its upper: fetch the row below that.
    hwy::Prefetch(b + i + (b - a));
    auto x = Lerp(d16, hn::BitCast(d16, hn::LoadU(d8, a + i)), hn::BitCast(d16, hn::LoadU(d8, b + i)), vf);
    hn::StoreU(hn::BitCast(d8, x), d8, o + i);
  }
  return i;
}

void LerpRows(uint32_t* HWY_RESTRICT out, const uint8_t* a, const uint8_t* b, int n, uint32_t f) {
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  int bytes = n * 4;
  int i = LerpSpan(hn::ScalableTag<uint8_t>(), o, a, b, bytes, f);
  i += LerpSpan(hn::CappedTag<uint8_t, 16>(), o + i, a + i, b + i, bytes - i, f);
  for (; i < bytes; ++i) o[i] = static_cast<uint8_t>((a[i] * (256 - f) + b[i] * f) >> 8);
}

// Where each vector of pixels along an upright line of at most two texels a pixel reads: a window of
// one vector of texels (two beyond one texel a pixel) and, per pixel, its lane in it and its weight.
// It depends only on where the line lies, so every row of a picture drawn upright reuses it.
struct Columns {
  int32_t u = 0, du = 0, n = -1, width = 0;
  int col0 = 0, cols = 0;
  blend_detail::LineVector<int32_t> window;   // per vector: its first texel, counted from col0
  blend_detail::LineVector<int32_t> lane;     // per pixel, the last vector filled up with the last pixel
  blend_detail::LineVector<uint32_t> weight;  // per pixel: the right texel's share, in both 16-bit halves
  blend_detail::LineVector<uint32_t> rest;    // and the left one's
};

const Columns& ColumnsFor(const SampleLine& l, int n, int lanes, int32_t maxU) {
  static thread_local Columns c;
  if (c.u == l.u && c.du == l.du && c.n == n && c.width == l.width) return c;
  c.u = l.u;
  c.du = l.du;
  c.n = n;
  c.width = l.width;
  auto at = [&](int k) { return std::clamp<int64_t>(l.u + static_cast<int64_t>(k) * l.du, 0, maxU); };
  c.col0 = static_cast<int>(std::min(at(0), at(n - 1)) >> 16);
  c.cols = static_cast<int>(std::max(at(0), at(n - 1)) >> 16) - c.col0 + 2;
  const int blocks = (n + lanes - 1) / lanes;
  c.window.resize(blocks);
  c.lane.resize(static_cast<size_t>(blocks) * lanes);
  c.weight.resize(c.lane.size());
  c.rest.resize(c.lane.size());
  for (int b = 0; b < blocks; ++b) {
    const int end = std::min(n, (b + 1) * lanes);
    int first = static_cast<int>(std::min(at(b * lanes), at(end - 1)) >> 16);
    c.window[b] = first - c.col0;
    for (int k = b * lanes; k < (b + 1) * lanes; ++k) {
      int64_t u = at(std::min(k, n - 1));
      c.lane[k] = static_cast<int32_t>(u >> 16) - first;
      uint32_t f = (u >> 8) & 255;
      c.weight[k] = f | f << 16;
      c.rest[k] = (256 - f) | (256 - f) << 16;
    }
  }
  return c;
}

template <bool Store, bool Plain, bool Wide>
HWY_NOINLINE void ShuffledRow(uint8_t* HWY_RESTRICT d, const uint32_t* HWY_RESTRICT texels, const Columns& c, const Mul8& mul) {
  const hn::ScalableTag<uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::Repartition<uint16_t, decltype(du)> d16;
  const hn::Repartition<uint8_t, decltype(du)> d8;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const Multipliers k(mul);
  const auto even = hn::BitCast(d16, hn::Set(du, k.even)), odd = hn::BitCast(d16, hn::Set(du, k.odd));
  const int32_t* lane = c.lane.data();
  const int32_t* window = c.window.data();
  const uint32_t* weight = c.weight.data();
  const uint32_t* rest = c.rest.data();
  const int n = c.n, whole = n / lanes;
  auto sample = [&](int b) {
    const uint32_t* win = texels + window[b];
    auto at = hn::LoadU(di, lane + b * lanes);
    auto second = hn::Gt(at, hn::Set(di, lanes - 1));
    if (Wide) at = hn::IfThenElse(second, hn::Sub(at, hn::Set(di, lanes)), at);
    auto idx = hn::IndicesFromVec(du, at);
    auto pick = [&](const uint32_t* p) {
      auto v = hn::TableLookupLanes(hn::LoadU(du, p), idx);
      if (Wide) v = hn::IfThenElse(hn::RebindMask(du, second), hn::TableLookupLanes(hn::LoadU(du, p + lanes), idx), v);
      return hn::BitCast(d16, v);
    };
    auto s = Lerp(d16, pick(win), pick(win + 1), hn::BitCast(d16, hn::LoadU(du, weight + b * lanes)),
                  hn::BitCast(d16, hn::LoadU(du, rest + b * lanes)));
    if (!Plain) s = Scale(d16, s, even, odd);
    return hn::BitCast(d8, s);
  };
  for (int b = 0; b < whole; ++b, d += lanes * 4) {
    // Claims the lines about to be written, as a stream of stores alone is not fetched ahead.
    __builtin_prefetch(d + 2048, 1);
    auto s = sample(b);
    if (Store)
      hn::StoreU(s, d8, d);
    else
      hn::StoreU(OverPx(d8, s, hn::LoadU(d8, d)), d8, d);
  }
  // The last part of a vector through a copy, so no pixel past the line is read or written.
  if (const int left = n - whole * lanes; left > 0) {
    HWY_ALIGN uint8_t tmp[HWY_MAX_BYTES];
    const size_t bytes = static_cast<size_t>(left) * 4;
    std::memcpy(tmp, d, bytes);
    auto s = sample(whole);
    hn::Store(Store ? s : OverPx(d8, s, hn::Load(d8, tmp)), d8, tmp);
    std::memcpy(d, tmp, bytes);
  }
}

void SampledRow(uint8_t* HWY_RESTRICT d, int n, const SampleLine& l, const Mul8& mul) {
  const hn::ScalableTag<uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::Repartition<uint16_t, decltype(du)> d16;
  const hn::Repartition<uint8_t, decltype(du)> d8;
  const int lanes = static_cast<int>(hn::Lanes(du));
  if (l.width < 2 || l.height < 2 || n < lanes) {
    blend_detail::sampledRowScalar(d, n, l, mul);
    return;
  }
  const int32_t maxU = ((l.width - 1) << 16) - 1, maxV = ((l.height - 1) << 16) - 1;
  const uint32_t* src = reinterpret_cast<const uint32_t*>(l.src);
  const bool plain = mul.plain(), store = l.opaque && plain;
  // An upright line reads two picture rows: blend them once, then only along the row.
  static thread_local blend_detail::LineVector<uint32_t> rowRoom;
  uint32_t* rowBuf = nullptr;
  const bool flat = l.dv == 0;
  auto blendRows = [&](int col0, int cols) {
    int32_t v = std::clamp(l.v, 0, maxV);
    size_t row = static_cast<size_t>(v >> 16) * l.pitch() + col0;
    // From the cache line the row's first texel is in, when the picture has texels there.
    const int early = std::min(col0, static_cast<int>(reinterpret_cast<uintptr_t>(l.src + row * 4) & 63) / 4);
    row -= early;
    cols += early;
    // Room for two whole vectors loaded from the last texel, and to place the row within a page.
    const size_t room = static_cast<size_t>(cols) + 2 * lanes + 1024;
    if (rowRoom.size() < room) rowRoom.resize(room);
    const uint8_t* a = l.src + row * 4;
    const uint8_t* b = a + l.pitch() * 4;
    uint32_t* at = rowRoom.data() + blend_detail::apartOffset(rowRoom.data(), a, b, d) / 4;
    LerpRows(at, a, b, cols, (v >> 8) & 255);
    rowBuf = at + early;
  };
  int i = 0;
  if (flat && l.du >= -2 * 65536 && l.du <= 2 * 65536) {
    // At most a texel a pixel, a vector of pixels reads within a vector of texels: a lane shuffle
    // of one load instead of a gather; up to two, within two vectors.
    const Columns& c = ColumnsFor(l, n, lanes, maxU);
    blendRows(c.col0, c.cols);
    auto draw = [&](auto wide) {
      constexpr bool kWide = decltype(wide)::value;
      if (store)
        ShuffledRow<true, true, kWide>(d, rowBuf, c, mul);
      else if (plain)
        ShuffledRow<false, true, kWide>(d, rowBuf, c, mul);
      else
        ShuffledRow<false, false, kWide>(d, rowBuf, c, mul);
    };
    if (l.du >= -65536 && l.du <= 65536)
      draw(std::false_type());
    else
      draw(std::true_type());
    return;
  } else {
    int col0 = 0;
    if (flat) {
      int64_t last = l.u + static_cast<int64_t>(n - 1) * l.du;
      int64_t lo = std::clamp<int64_t>(std::min<int64_t>(l.u, last), 0, maxU), hi = std::clamp<int64_t>(std::max<int64_t>(l.u, last), 0, maxU);
      col0 = static_cast<int>(lo >> 16);
      blendRows(col0, static_cast<int>(hi >> 16) - col0 + 2);
    }
    const auto iota = hn::Iota(di, 0);
    auto vu = hn::Add(hn::Set(di, l.u), hn::Mul(iota, hn::Set(di, l.du)));
    auto vv = hn::Add(hn::Set(di, l.v), hn::Mul(iota, hn::Set(di, l.dv)));
    const auto stepU = hn::Set(di, l.du * lanes), stepV = hn::Set(di, l.dv * lanes);
    // Short of the last texel, so the right and lower neighbours always exist.
    const auto vMaxU = hn::Set(di, maxU), vMaxV = hn::Set(di, maxV);
    const auto zero = hn::Zero(di), w = hn::Set(di, static_cast<int32_t>(l.pitch())), f255 = hn::Set(di, 255), c0 = hn::Set(di, col0);
    const Multipliers k(mul);
    const auto even = hn::BitCast(d16, hn::Set(du, k.even)), odd = hn::BitCast(d16, hn::Set(du, k.odd));
    for (; i + lanes <= n; i += lanes, d += lanes * 4) {
      auto cu = hn::Min(hn::Max(vu, zero), vMaxU);
      vu = hn::Add(vu, stepU);
      auto fu = Spread(du, hn::BitCast(du, hn::And(hn::ShiftRight<8>(cu), f255)));
      hn::Vec<decltype(du)> a, b;
      hn::Vec<decltype(d16)> s;
      if (flat) {
        GatherPairs(du, rowBuf, hn::Sub(hn::ShiftRight<16>(cu), c0), a, b);
        s = Lerp(d16, hn::BitCast(d16, a), hn::BitCast(d16, b), fu);
      } else {
        auto cv = hn::Min(hn::Max(vv, zero), vMaxV);
        vv = hn::Add(vv, stepV);
        auto fv = Spread(du, hn::BitCast(du, hn::And(hn::ShiftRight<8>(cv), f255)));
        // A slightly turned line: a vector of pixels reads a vector of columns on at most three
        // rows, so lane shuffles of row loads replace the gathers (far slower, here and on phones).
        auto clampedAt = [&](int32_t start, int32_t step, int k, int32_t hi) {
          return std::clamp<int64_t>(start + static_cast<int64_t>(k) * step, 0, hi) >> 16;
        };
        int64_t ua = clampedAt(l.u, l.du, i, maxU), ub = clampedAt(l.u, l.du, i + lanes - 1, maxU);
        int64_t va = clampedAt(l.v, l.dv, i, maxV), vb = clampedAt(l.v, l.dv, i + lanes - 1, maxV);
        const int col = static_cast<int>(std::min(ua, ub)), row = static_cast<int>(std::min(va, vb));
        const int rows = static_cast<int>(std::max(va, vb)) - row + 2;
        const size_t end = static_cast<size_t>(row + rows - 1) * l.pitch() + col + lanes + 1;  // past the last texel loaded
        if (std::abs(ub - ua) < lanes && rows <= 3 && end <= static_cast<size_t>(l.height - 1) * l.pitch() + l.width) {
          // The line crosses picture rows that no stream prefetcher follows: fetch a few vectors ahead.
          const int ahead = i + 8 * lanes;
          if (ahead < n) {
            const uint32_t* p = src + clampedAt(l.v, l.dv, ahead, maxV) * static_cast<int64_t>(l.pitch()) + clampedAt(l.u, l.du, ahead, maxU);
            for (int r = 0; r < 3; ++r) hwy::Prefetch(p + static_cast<size_t>(r) * l.pitch());
          }
          auto lane = hn::IndicesFromVec(du, hn::Sub(hn::ShiftRight<16>(cu), hn::Set(di, col)));
          auto along = [&](int r) {
            const uint32_t* p = src + static_cast<size_t>(r) * l.pitch() + col;
            auto left = hn::BitCast(d16, hn::TableLookupLanes(hn::LoadU(du, p), lane));
            return hn::BitCast(du, Lerp(d16, left, hn::BitCast(d16, hn::TableLookupLanes(hn::LoadU(du, p + 1), lane)), fu));
          };
          auto r0 = along(row), r1 = along(row + 1);
          if (rows == 3) {
            auto upper = hn::RebindMask(du, hn::Eq(hn::ShiftRight<16>(cv), hn::Set(di, row)));
            auto r2 = along(row + 2);
            r0 = hn::IfThenElse(upper, r0, r1);
            r1 = hn::IfThenElse(upper, r1, r2);
          }
          s = Lerp(d16, hn::BitCast(d16, r0), hn::BitCast(d16, r1), fv);
        } else {
          auto idx = hn::Add(hn::Mul(hn::ShiftRight<16>(cv), w), hn::ShiftRight<16>(cu));
          GatherPairs(du, src, idx, a, b);
          auto top = Lerp(d16, hn::BitCast(d16, a), hn::BitCast(d16, b), fu);
          GatherPairs(du, src + l.pitch(), idx, a, b);
          s = Lerp(d16, top, Lerp(d16, hn::BitCast(d16, a), hn::BitCast(d16, b), fu), fv);
        }
      }
      if (!plain) s = Scale(d16, s, even, odd);
      if (store)
        hn::StoreU(hn::BitCast(d8, s), d8, d);
      else
        hn::StoreU(OverPx(d8, hn::BitCast(d8, s), hn::LoadU(d8, d)), d8, d);
    }
  }
  SampleLine rest = l;
  rest.u += l.du * i;
  rest.v += l.dv * i;
  blend_detail::sampledRowScalar(d, n - i, rest, mul);
}

// A copy whose stores go past the caches: the destination's lines are not read first, which for a
// frame-sized copy is a third of its memory traffic.
void StreamRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, size_t n) {
  const hn::ScalableTag<uint8_t> du8;
  const size_t lanes = hn::Lanes(du8);
  const size_t head = std::min(n, (lanes - reinterpret_cast<uintptr_t>(d) % lanes) % lanes);
  std::memcpy(d, s, head);
  size_t i = head;
  for (; i + lanes <= n; i += lanes) hn::Stream(hn::LoadU(du8, s + i), du8, d + i);
  std::memcpy(d + i, s + i, n - i);
}
#else  // one lane cannot hold a pixel

void OverRow(uint8_t* d, const uint8_t* s, int n, const Mul8& mul) { blend_detail::overRowScalar(d, s, n, mul); }
void FillRow(uint8_t* d, int n, const uint8_t* color) {
  for (int i = 0; i < n; ++i) blend_detail::overRowScalar(d + i * 4, color, 1, Mul8{});
}
void SampledRow(uint8_t* d, int n, const SampleLine& l, const Mul8& mul) { blend_detail::sampledRowScalar(d, n, l, mul); }
void StreamRow(uint8_t* d, const uint8_t* s, size_t n) { std::memcpy(d, s, n); }

#endif

}  // namespace HWY_NAMESPACE
}  // namespace qm
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace qm {

HWY_EXPORT(OverRow);
HWY_EXPORT(FillRow);
HWY_EXPORT(SampledRow);
HWY_EXPORT(StreamRow);

void blendOverRow(uint8_t* d, const uint8_t* s, int n, const Mul8& mul) {
  if (n > 0) HWY_DYNAMIC_DISPATCH(OverRow)(d, s, n, mul);
}

void blendFillRow(uint8_t* d, int n, const uint8_t px[4]) {
  if (n <= 0 || px[3] == 0) return;
  if (px[3] == 255) {
    for (int i = 0; i < n; ++i) std::memcpy(d + i * 4, px, 4);
    return;
  }
  HWY_DYNAMIC_DISPATCH(FillRow)(d, n, px);
}

void streamRow(uint8_t* d, const uint8_t* s, size_t bytes) {
  if (bytes > 0) HWY_DYNAMIC_DISPATCH(StreamRow)(d, s, bytes);
}

void finishStreaming() { hwy::FlushStream(); }

void blendSampledRow(uint8_t* d, int n, const SampleLine& line, const Mul8& mul) {
  if (n > 0 && line.src && line.width > 0 && line.height > 0) HWY_DYNAMIC_DISPATCH(SampledRow)(d, n, line, mul);
}

void forEachKernelTarget(const std::function<void(const char* name)>& fn) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::GetChosenTarget().Update(target);
    fn(hwy::TargetName(target));
  }
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

}  // namespace qm
#endif
