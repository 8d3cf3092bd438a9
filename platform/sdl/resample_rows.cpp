// Highway kernels, compiled once per instruction set by foreach_target and picked on first use.
#include "platform/sdl/resample_rows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/sdl/resample_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef QM_RESAMPLE_ROWS_SCALAR_ONCE
#define QM_RESAMPLE_ROWS_SCALAR_ONCE
#include <algorithm>

namespace qm::resample_detail {

constexpr uint32_t kM = 0x00FF00FFu;

inline void sumRowsScalar(uint8_t* out, const uint8_t* const* rows, const uint16_t* w, int count, int from, int to) {
  for (int i = from; i < to; ++i) {
    uint32_t acc = 0;
    for (int k = 0; k < count; ++k) acc += ((static_cast<uint32_t>(rows[k][i]) << 7) * w[k]) >> 16;
    out[i] = static_cast<uint8_t>(std::min<uint32_t>((acc + 32) >> 6, 255));
  }
}

// Weights here are in both 16-bit halves; the low one is the weight. A channel times a weight of
// at most 256, summed over weights making 256, stays within its 16 bits.
inline void filterScalar(uint32_t* out, const uint32_t* src, const int32_t* index, const uint32_t* weight, int taps,
                         int n, int from) {
  for (int j = from; j < n; ++j) {
    uint32_t rb = 0x00800080u, ag = 0x00800080u;
    for (int t = 0; t < taps; ++t) {
      uint32_t p = src[index[t * n + j]], w = weight[t * n + j] & 0xFFFFu;
      rb += (p & kM) * w;
      ag += ((p >> 8) & kM) * w;
    }
    out[j] = ((rb >> 8) & kM) | (ag & ~kM);
  }
}

}  // namespace qm::resample_detail
#endif

HWY_BEFORE_NAMESPACE();
namespace qm {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

int Lanes32() { return static_cast<int>(hn::Lanes(hn::ScalableTag<uint32_t>())); }

#if HWY_TARGET != HWY_SCALAR

template <class D, class V, class VI>
HWY_INLINE V FromTwo(D d, V a, V b, VI rel) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  (void)d;
  return V{_mm512_permutex2var_epi32(a.raw, rel.raw, b.raw)};
#else
  const hn::RebindToSigned<D> di;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const auto low = hn::IndicesFromVec(d, hn::And(rel, hn::Set(di, lanes - 1)));
  return hn::IfThenElse(hn::RebindMask(d, hn::Lt(rel, hn::Set(di, lanes))), hn::TableLookupLanes(a, low),
                        hn::TableLookupLanes(b, low));
#endif
}

// Blocks of lanes outputs, in the layout RowFilter makes: per block its taps' relative indices
// (or absolute ones where the base is -1) and weights, tap by tap. The last block ends at n, over
// part of the one before it, so no pixel is left to a scalar loop.
void FilterBlocks(uint32_t* HWY_RESTRICT out, const uint32_t* src, const int32_t* base, const int32_t* rel,
                  const uint32_t* weight, int taps, int blocks, int n) {
  const hn::ScalableTag<uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::Repartition<uint16_t, decltype(du)> d16;
  const int lanes = static_cast<int>(hn::Lanes(du));
  const auto m = hn::Set(du, resample_detail::kM);
  // Channel pairs in 16-bit lanes: a channel times its weight, summed, stays within 16 bits.
  const auto bias16 = hn::Set(d16, 0x80), low8 = hn::Set(d16, 0xFF);
  for (int b = 0; b < blocks; ++b) {
    const int32_t* r = rel + static_cast<size_t>(b) * taps * lanes;
    const uint32_t* w = weight + static_cast<size_t>(b) * taps * lanes;
    auto rb16 = bias16, ag16 = bias16;
    if (base[b] >= 0) {
      const auto lo = hn::LoadU(du, src + base[b]), hi = hn::LoadU(du, src + base[b] + lanes);
      for (int t = 0; t < taps; ++t) {
        const auto p = hn::BitCast(d16, FromTwo(du, lo, hi, hn::LoadU(di, r + t * lanes)));
        const auto wt = hn::BitCast(d16, hn::LoadU(du, w + t * lanes));
        rb16 = hn::Add(rb16, hn::Mul(hn::And(p, low8), wt));
        ag16 = hn::Add(ag16, hn::Mul(hn::ShiftRight<8>(p), wt));
      }
    } else {
      for (int t = 0; t < taps; ++t) {
        const auto p = hn::BitCast(d16, hn::GatherIndex(du, src, hn::LoadU(di, r + t * lanes)));
        const auto wt = hn::BitCast(d16, hn::LoadU(du, w + t * lanes));
        rb16 = hn::Add(rb16, hn::Mul(hn::And(p, low8), wt));
        ag16 = hn::Add(ag16, hn::Mul(hn::ShiftRight<8>(p), wt));
      }
    }
    const auto rb = hn::BitCast(du, rb16), ag = hn::BitCast(du, ag16);
    hn::StoreU(hn::Or(hn::And(hn::ShiftRight<8>(rb), m), hn::AndNot(m, ag)), du, out + std::min(b * lanes, n - lanes));
  }
}

// Q15 weights: (x << 7) · w >> 16 per row, as the scalar form rounds.
template <int kCount>
HWY_INLINE void SumFixed(uint8_t* HWY_RESTRICT out, const uint8_t* const* rows, const uint16_t* w, int bytes, int& i) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::RebindToSigned<decltype(d16)> di16;
  const int lanes = static_cast<int>(hn::Lanes(d16));
  const auto half = hn::Set(d16, 32), top = hn::Set(d16, 255);
  decltype(hn::Zero(d16)) wk[kCount];
  const uint8_t* rk[kCount];
  for (int k = 0; k < kCount; ++k) {
    wk[k] = hn::Set(d16, w[k]);
    rk[k] = rows[k];
  }
  for (; i + lanes <= bytes; i += lanes) {
    auto acc = hn::MulHigh(hn::ShiftLeft<7>(hn::PromoteTo(d16, hn::LoadU(d8, rk[0] + i))), wk[0]);
    for (int k = 1; k < kCount; ++k)
      acc = hn::Add(acc, hn::MulHigh(hn::ShiftLeft<7>(hn::PromoteTo(d16, hn::LoadU(d8, rk[k] + i))), wk[k]));
    acc = hn::Min(hn::ShiftRight<6>(hn::Add(acc, half)), top);
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, acc)), d8, out + i);
  }
}

void SumRows(uint8_t* HWY_RESTRICT out, const uint8_t* const* rows, const uint16_t* w, int count, int bytes) {
  int i = 0;
  switch (count) {
    case 1: SumFixed<1>(out, rows, w, bytes, i); break;
    case 2: SumFixed<2>(out, rows, w, bytes, i); break;
    case 3: SumFixed<3>(out, rows, w, bytes, i); break;
    case 4: SumFixed<4>(out, rows, w, bytes, i); break;
    default: break;  // long shrinks: a few rows to an output, left to the scalar loop
  }
  resample_detail::sumRowsScalar(out, rows, w, count, i, bytes);
}

#else  // one lane cannot hold a pixel's two channels

void FilterBlocks(uint32_t*, const uint32_t*, const int32_t*, const int32_t*, const uint32_t*, int, int, int) {}
void SumRows(uint8_t* out, const uint8_t* const* rows, const uint16_t* w, int count, int bytes) {
  resample_detail::sumRowsScalar(out, rows, w, count, 0, bytes);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace qm
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace qm {

HWY_EXPORT(Lanes32);
HWY_EXPORT(FilterBlocks);
HWY_EXPORT(SumRows);

RowFilter::RowFilter(const std::vector<int32_t>& index, const std::vector<uint32_t>& weight, int taps, int n,
                     int srcPixels)
    : taps_(taps), n_(n), lanes_(HWY_DYNAMIC_DISPATCH(Lanes32)()), index_(index), weight_(weight) {
  for (uint32_t& w : weight_) w = (w & 0xFFFFu) * 0x10001u;
  // A scalar target, or a row shorter than a vector, has no blocks.
  const int blocks = lanes_ >= 2 && taps > 0 && n >= lanes_ ? (n + lanes_ - 1) / lanes_ : 0;
  base_.assign(blocks, -1);
  rel_.resize(static_cast<size_t>(blocks) * taps * lanes_);
  std::vector<uint32_t> blocked(rel_.size());
  for (int b = 0; b < blocks; ++b) {
    const int first = std::min(b * lanes_, n - lanes_);
    int lo = srcPixels, hi = -1;
    for (int t = 0; t < taps; ++t)
      for (int j = first; j < first + lanes_; ++j) {
        lo = std::min(lo, index[static_cast<size_t>(t) * n + j]);
        hi = std::max(hi, index[static_cast<size_t>(t) * n + j]);
      }
    const bool near = hi - lo < 2 * lanes_;
    if (near) base_[b] = lo;
    for (int t = 0; t < taps; ++t)
      for (int k = 0; k < lanes_; ++k) {
        const size_t from = static_cast<size_t>(t) * n + first + k;
        const size_t to = (static_cast<size_t>(b) * taps + t) * lanes_ + k;
        rel_[to] = near ? index[from] - lo : index[from];
        blocked[to] = weight_[from];
      }
  }
  blockedWeight_ = std::move(blocked);
}

void RowFilter::run(uint32_t* out, const uint32_t* src) const {
  const int blocks = static_cast<int>(base_.size());
  if (blocks > 0)
    HWY_DYNAMIC_DISPATCH(FilterBlocks)(out, src, base_.data(), rel_.data(), blockedWeight_.data(), taps_, blocks, n_);
  else
    resample_detail::filterScalar(out, src, index_.data(), weight_.data(), taps_, n_, 0);
}

void sumRows(uint8_t* out, const uint8_t* const* rows, const uint16_t* weights, int count, int bytes) {
  if (bytes > 0) HWY_DYNAMIC_DISPATCH(SumRows)(out, rows, weights, count, bytes);
}

}  // namespace qm
#endif
