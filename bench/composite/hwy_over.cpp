#include "hwy_over.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "hwy_over.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace qmbench {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class D16, class V>
HWY_INLINE V Div255(D16 d, V x) {
  x = hn::Add(x, hn::Set(d, 128));
  return hn::ShiftRight<8>(hn::Add(x, hn::ShiftRight<8>(x)));
}

void OverRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, size_t n, unsigned k) {
  size_t i = 0;
#if HWY_TARGET != HWY_SCALAR  // one lane cannot hold a pixel: the tail loop does it all
  const hn::ScalableTag<uint16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> d8;
  const hn::Repartition<uint64_t, decltype(d16)> d64;
  const hn::RebindToSigned<decltype(d16)> di16;
  const size_t lanes = hn::Lanes(d16);  // bytes per step
  const size_t total = n * 4;
  const auto v255 = hn::Set(d16, 255);
  const auto vk = hn::Set(d16, static_cast<uint16_t>(k));
  for (; i + lanes <= total; i += lanes) {
    auto sv = hn::PromoteTo(d16, hn::LoadU(d8, s + i));
    if (k != 255) sv = Div255(d16, hn::Mul(sv, vk));
    auto dv = hn::PromoteTo(d16, hn::LoadU(d8, d + i));
    // Alpha is the top 16-bit lane of each pixel: spread it over the pixel's four lanes.
    auto a = hn::ShiftRight<48>(hn::BitCast(d64, sv));
    a = hn::Or(a, hn::ShiftLeft<16>(a));
    a = hn::Or(a, hn::ShiftLeft<32>(a));
    auto inv = hn::Sub(v255, hn::BitCast(d16, a));
    auto out = hn::Add(sv, Div255(d16, hn::Mul(dv, inv)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, out)), d8, d + i);
  }
#else
  const size_t total = n * 4;
#endif
  for (; i < total; i += 4) {
    unsigned sa = s[i + 3] * k / 255, inv = 255 - sa;
    for (int c = 0; c < 4; ++c) {
      unsigned sc = c == 3 ? sa : s[i + c] * k / 255;
      unsigned x = d[i + c] * inv + 128;
      d[i + c] = static_cast<uint8_t>(sc + ((x + (x >> 8)) >> 8));
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace qmbench
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace qmbench {
HWY_EXPORT(OverRow);
void hwyOverRow(uint8_t* d, const uint8_t* s, size_t n, unsigned k) { HWY_DYNAMIC_DISPATCH(OverRow)(d, s, n, k); }
}  // namespace qmbench
#endif
