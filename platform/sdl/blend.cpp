// Highway kernels, compiled once per instruction set by foreach_target and picked on first use.
// Over a row the pixels are widened to 16-bit lanes; sampled pixels stay packed in 32-bit lanes
// (two channels a multiply) because each is gathered on its own.
#include "platform/sdl/blend.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/sdl/blend.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef QM_BLEND_SCALAR_ONCE
#define QM_BLEND_SCALAR_ONCE
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace qm::blend_detail {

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
      std::memcpy(&p, l.src + (static_cast<size_t>(y) * l.width + x) * 4, 4);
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

inline void weightedRowsScalar(uint8_t* out, const uint8_t* const* rows, const uint16_t* w, int count, int bytes, int from) {
  for (int i = 0; i < bytes; ++i) {
    uint32_t acc = 0;
    for (int k = 0; k < count; ++k) acc += ((static_cast<uint32_t>(rows[k][from + i]) << 7) * w[k]) >> 16;
    out[i] = static_cast<uint8_t>(std::min<uint32_t>((acc + 32) >> 6, 255));
  }
}

inline void tapRowScalar(uint32_t* out, const uint32_t* src, const int32_t* index, const uint32_t* weight, int taps, int n,
                         int from) {
  for (int j = from; j < n; ++j) {
    uint32_t rb = 0x00800080u, ag = 0x00800080u;
    for (int t = 0; t < taps; ++t) {
      uint32_t p = src[index[t * n + j]], w = weight[t * n + j];
      rb += (p & kM) * w;
      ag += ((p >> 8) & kM) * w;
    }
    out[j] = ((rb >> 8) & kM) | (ag & ~kM);
  }
}

}  // namespace qm::blend_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace qm {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

template <class D, class V>
HWY_INLINE V Div255(D d, V x) {
  x = hn::Add(x, hn::Set(d, 128));
  return hn::ShiftRight<8>(hn::Add(x, hn::ShiftRight<8>(x)));
}

void OverRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, const Mul8& mul) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::Repartition<uint64_t, decltype(d16)> d64;
  const hn::RebindToSigned<decltype(d16)> di16;
  const int lanes = static_cast<int>(hn::Lanes(d16)), px = lanes / 4;
  const bool plain = mul.plain();
  uint16_t m[4] = {mul.c[0], mul.c[1], mul.c[2], mul.c[3]};
  uint64_t m64;
  std::memcpy(&m64, m, 8);
  const auto vm = hn::BitCast(d16, hn::Set(d64, m64));
  const auto v255 = hn::Set(d16, 255);
  const auto a255 = hn::Set(d64, 255);
  int i = 0;
  for (; i + px <= n; i += px, d += lanes, s += lanes) {
    auto s8 = hn::LoadU(d8, s);
    auto sv = hn::PromoteTo(d16, s8);
    if (!plain) sv = Div255(d16, hn::Mul(sv, vm));
    // Alpha is the top 16-bit lane of each pixel: spread it over the pixel's four lanes.
    auto a = hn::ShiftRight<48>(hn::BitCast(d64, sv));
    if (hn::AllTrue(d64, hn::Eq(a, hn::Zero(d64)))) continue;
    if (plain && hn::AllTrue(d64, hn::Eq(a, a255))) {
      hn::StoreU(s8, d8, d);
      continue;
    }
    a = hn::Or(a, hn::ShiftLeft<16>(a));
    a = hn::Or(a, hn::ShiftLeft<32>(a));
    auto dv = hn::PromoteTo(d16, hn::LoadU(d8, d));
    auto out = hn::Add(sv, Div255(d16, hn::Mul(dv, hn::Sub(v255, hn::BitCast(d16, a)))));
    // Saturates, for a source that is not truly premultiplied.
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, hn::Min(out, v255))), d8, d);
  }
  blend_detail::overRowScalar(d, s, n - i, mul);
}

void FillRow(uint8_t* HWY_RESTRICT d, int n, const uint8_t* HWY_RESTRICT color) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::Repartition<uint64_t, decltype(d16)> d64;
  const hn::RebindToSigned<decltype(d16)> di16;
  const int lanes = static_cast<int>(hn::Lanes(d16)), px = lanes / 4;
  uint16_t c[4] = {color[0], color[1], color[2], color[3]};
  uint64_t c64;
  std::memcpy(&c64, c, 8);
  const auto add = hn::BitCast(d16, hn::Set(d64, c64));
  const auto inv = hn::Set(d16, static_cast<uint16_t>(255 - color[3]));
  int i = 0;
  for (; i + px <= n; i += px, d += lanes) {
    auto out = hn::Add(add, Div255(d16, hn::Mul(hn::PromoteTo(d16, hn::LoadU(d8, d)), inv)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, out)), d8, d);
  }
  uint32_t cv;
  std::memcpy(&cv, color, 4);
  for (; i < n; ++i, d += 4) {
    uint32_t dv;
    std::memcpy(&dv, d, 4);
    dv = blend_detail::over(cv, dv);
    std::memcpy(d, &dv, 4);
  }
}

template <class D, class V>
HWY_INLINE V Lerp(D d, V a, V b, V f) {
  const auto m = hn::Set(d, blend_detail::kM);
  const auto g = hn::Sub(hn::Set(d, 256), f);
  auto rb = hn::And(hn::ShiftRight<8>(hn::Add(hn::Mul(hn::And(a, m), g), hn::Mul(hn::And(b, m), f))), m);
  auto ag = hn::AndNot(m, hn::Add(hn::Mul(hn::And(hn::ShiftRight<8>(a), m), g), hn::Mul(hn::And(hn::ShiftRight<8>(b), m), f)));
  return hn::Or(rb, ag);
}

template <class D, class V>
HWY_INLINE V Channel(D d, V p, int c, uint32_t k) {
  return hn::ShiftLeftSame(Div255(d, hn::Mul(hn::And(hn::ShiftRightSame(p, 8 * c), hn::Set(d, 255u)), hn::Set(d, k))), 8 * c);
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
void LerpRows(uint32_t* HWY_RESTRICT out, const uint8_t* a, const uint8_t* b, int n, uint32_t f) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::RebindToSigned<decltype(d16)> di16;
  const int lanes = static_cast<int>(hn::Lanes(d16));
  const auto vf = hn::Set(d16, static_cast<uint16_t>(f)), vg = hn::Set(d16, static_cast<uint16_t>(256 - f));
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  int i = 0, bytes = n * 4;
  for (; i + lanes <= bytes; i += lanes) {
    auto x = hn::Add(hn::Mul(hn::PromoteTo(d16, hn::LoadU(d8, a + i)), vg), hn::Mul(hn::PromoteTo(d16, hn::LoadU(d8, b + i)), vf));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, hn::ShiftRight<8>(x))), d8, o + i);
  }
  for (; i < bytes; ++i) o[i] = static_cast<uint8_t>((a[i] * (256 - f) + b[i] * f) >> 8);
}

void SampledRow(uint8_t* HWY_RESTRICT d, int n, const SampleLine& l, const Mul8& mul) {
  const hn::ScalableTag<uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  if (l.width < 2 || l.height < 2 || n < lanes) {
    blend_detail::sampledRowScalar(d, n, l, mul);
    return;
  }
  const int32_t maxU = ((l.width - 1) << 16) - 1, maxV = ((l.height - 1) << 16) - 1;
  const uint32_t* src = reinterpret_cast<const uint32_t*>(l.src);
  // An upright line reads two picture rows: blend them once, then only along the row.
  static thread_local std::vector<uint32_t> rowBuf;
  const bool flat = l.dv == 0;
  int col0 = 0;
  if (flat) {
    int64_t last = l.u + static_cast<int64_t>(n - 1) * l.du;
    int64_t lo = std::clamp<int64_t>(std::min<int64_t>(l.u, last), 0, maxU), hi = std::clamp<int64_t>(std::max<int64_t>(l.u, last), 0, maxU);
    col0 = static_cast<int>(lo >> 16);
    int cols = static_cast<int>(hi >> 16) - col0 + 2;
    int32_t v = std::clamp(l.v, 0, maxV);
    size_t row = static_cast<size_t>(v >> 16) * l.width + col0;
    if (rowBuf.size() < static_cast<size_t>(cols)) rowBuf.resize(cols);
    LerpRows(rowBuf.data(), l.src + row * 4, l.src + (row + l.width) * 4, cols, (v >> 8) & 255);
  }
  const auto iota = hn::Iota(di, 0);
  auto vu = hn::Add(hn::Set(di, l.u), hn::Mul(iota, hn::Set(di, l.du)));
  auto vv = hn::Add(hn::Set(di, l.v), hn::Mul(iota, hn::Set(di, l.dv)));
  const auto stepU = hn::Set(di, l.du * lanes), stepV = hn::Set(di, l.dv * lanes);
  // Short of the last texel, so the right and lower neighbours always exist.
  const auto vMaxU = hn::Set(di, maxU), vMaxV = hn::Set(di, maxV);
  const auto zero = hn::Zero(di), w = hn::Set(di, l.width), f255 = hn::Set(di, 255), c0 = hn::Set(di, col0);
  const bool plain = mul.plain(), store = l.opaque && plain;
  const auto m = hn::Set(du, blend_detail::kM), bias = hn::Set(du, 0x00800080u);
  int i = 0;
  for (; i + lanes <= n; i += lanes, d += lanes * 4) {
    auto cu = hn::Min(hn::Max(vu, zero), vMaxU);
    vu = hn::Add(vu, stepU);
    auto fu = hn::BitCast(du, hn::And(hn::ShiftRight<8>(cu), f255));
    hn::Vec<decltype(du)> s, a, b;
    if (flat) {
      GatherPairs(du, rowBuf.data(), hn::Sub(hn::ShiftRight<16>(cu), c0), a, b);
      s = Lerp(du, a, b, fu);
    } else {
      auto cv = hn::Min(hn::Max(vv, zero), vMaxV);
      vv = hn::Add(vv, stepV);
      auto idx = hn::Add(hn::Mul(hn::ShiftRight<16>(cv), w), hn::ShiftRight<16>(cu));
      auto fv = hn::BitCast(du, hn::And(hn::ShiftRight<8>(cv), f255));
      GatherPairs(du, src, idx, a, b);
      auto top = Lerp(du, a, b, fu);
      GatherPairs(du, src + l.width, idx, a, b);
      s = Lerp(du, top, Lerp(du, a, b, fu), fv);
    }
    if (!plain)
      s = hn::Or(hn::Or(Channel(du, s, 0, mul.c[0]), Channel(du, s, 1, mul.c[1])),
                 hn::Or(Channel(du, s, 2, mul.c[2]), Channel(du, s, 3, mul.c[3])));
    uint32_t* out = reinterpret_cast<uint32_t*>(d);
    if (store) {
      hn::StoreU(s, du, out);
      continue;
    }
    auto dst = hn::LoadU(du, out);
    auto inv = hn::Sub(hn::Set(du, 255u), hn::ShiftRight<24>(s));
    auto rb = hn::Add(hn::Mul(hn::And(dst, m), inv), bias);
    auto ag = hn::Add(hn::Mul(hn::And(hn::ShiftRight<8>(dst), m), inv), bias);
    rb = hn::And(hn::ShiftRight<8>(hn::Add(rb, hn::And(hn::ShiftRight<8>(rb), m))), m);
    ag = hn::AndNot(m, hn::Add(ag, hn::And(hn::ShiftRight<8>(ag), m)));
    hn::StoreU(hn::Add(s, hn::Or(rb, ag)), du, out);
  }
  SampleLine rest = l;
  rest.u += l.du * i;
  rest.v += l.dv * i;
  blend_detail::sampledRowScalar(d, n - i, rest, mul);
}

// Rows of an opaque picture summed with Q15 weights (summing to 1 << 15).
void WeightedRows(uint8_t* HWY_RESTRICT out, const uint8_t* const* rows, const uint16_t* w, int count, int bytes) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::RebindToSigned<decltype(d16)> di16;
  const int lanes = static_cast<int>(hn::Lanes(d16));
  const auto half = hn::Set(d16, 32), top = hn::Set(d16, 255);
  int i = 0;
  for (; i + lanes <= bytes; i += lanes) {
    auto acc = hn::Zero(d16);
    for (int k = 0; k < count; ++k)
      acc = hn::Add(acc, hn::MulHigh(hn::ShiftLeft<7>(hn::PromoteTo(d16, hn::LoadU(d8, rows[k] + i))), hn::Set(d16, w[k])));
    acc = hn::Min(hn::ShiftRight<6>(hn::Add(acc, half)), top);
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, acc)), d8, out + i);
  }
  blend_detail::weightedRowsScalar(out + i, rows, w, count, bytes - i, i);
}

// Output pixel j = Σ_t weight[t·n + j] · src[index[t·n + j]], weights in 8 bits summing to 256.
void TapRow(uint32_t* HWY_RESTRICT out, const uint32_t* src, const int32_t* index, const uint32_t* weight, int taps, int n) {
  const hn::ScalableTag<uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto m = hn::Set(du, blend_detail::kM), bias = hn::Set(du, 0x00800080u);
  int j = 0;
  for (; j + lanes <= n; j += lanes) {
    auto rb = bias, ag = bias;
    for (int t = 0; t < taps; ++t) {
      auto p = hn::GatherIndex(du, src, hn::LoadU(di, index + t * n + j));
      auto w = hn::LoadU(du, weight + t * n + j);
      rb = hn::Add(rb, hn::Mul(hn::And(p, m), w));
      ag = hn::Add(ag, hn::Mul(hn::And(hn::ShiftRight<8>(p), m), w));
    }
    hn::StoreU(hn::Or(hn::And(hn::ShiftRight<8>(rb), m), hn::AndNot(m, ag)), du, out + j);
  }
  blend_detail::tapRowScalar(out, src, index, weight, taps, n, j);
}

#else  // one lane cannot hold a pixel

void OverRow(uint8_t* d, const uint8_t* s, int n, const Mul8& mul) { blend_detail::overRowScalar(d, s, n, mul); }
void FillRow(uint8_t* d, int n, const uint8_t* color) {
  for (int i = 0; i < n; ++i) blend_detail::overRowScalar(d + i * 4, color, 1, Mul8{});
}
void SampledRow(uint8_t* d, int n, const SampleLine& l, const Mul8& mul) { blend_detail::sampledRowScalar(d, n, l, mul); }
void WeightedRows(uint8_t* out, const uint8_t* const* rows, const uint16_t* w, int count, int bytes) {
  blend_detail::weightedRowsScalar(out, rows, w, count, bytes, 0);
}
void TapRow(uint32_t* out, const uint32_t* src, const int32_t* index, const uint32_t* weight, int taps, int n) {
  blend_detail::tapRowScalar(out, src, index, weight, taps, n, 0);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace qm
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace qm {

HWY_EXPORT(OverRow);
HWY_EXPORT(FillRow);
HWY_EXPORT(SampledRow);
HWY_EXPORT(WeightedRows);
HWY_EXPORT(TapRow);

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

void sumWeightedRows(uint8_t* out, const uint8_t* const* rows, const uint16_t* weights, int count, int bytes) {
  if (bytes > 0) HWY_DYNAMIC_DISPATCH(WeightedRows)(out, rows, weights, count, bytes);
}

void filterRow(uint32_t* out, const uint32_t* src, const int32_t* index, const uint32_t* weight, int taps, int n) {
  if (n > 0) HWY_DYNAMIC_DISPATCH(TapRow)(out, src, index, weight, taps, n);
}

void blendSampledRow(uint8_t* d, int n, const SampleLine& line, const Mul8& mul) {
  if (n > 0 && line.src && line.width > 0 && line.height > 0) HWY_DYNAMIC_DISPATCH(SampledRow)(d, n, line, mul);
}

}  // namespace qm
#endif
