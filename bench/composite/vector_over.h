// The blend in the compiler's vector extension (GCC/Clang): the own-loops candidate.
#pragma once
#include <cstdint>
#include <cstring>

#pragma GCC diagnostic ignored "-Wpsabi"

namespace qmbench {

// Blends eight premultiplied RGBA pixels per step: bytes widen to 16-bit lanes for the products,
// then narrow back.
typedef uint8_t U8x32 __attribute__((vector_size(32)));
typedef uint16_t U16x32 __attribute__((vector_size(64)));

// Rounded division by 255 without overflow: 255 * 255 = 65025 becomes 65153, then 65407, still
// within 16 bits, and shifts down to 255.
inline U16x32 div255v(U16x32 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

__attribute__((target_clones("avx2", "default"))) inline void vectorOverRow(uint8_t* d, const uint8_t* s, int n, unsigned k) {
  for (int i = 0; i + 8 <= n; i += 8, d += 32, s += 32) {
    U8x32 s8, d8;
    std::memcpy(&s8, s, 32);
    std::memcpy(&d8, d, 32);
    U16x32 sv = __builtin_convertvector(s8, U16x32);
    if (k != 255) sv = div255v(sv * static_cast<uint16_t>(k));
    U16x32 a = __builtin_shufflevector(sv, sv, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 19, 19, 19, 19,
                                       23, 23, 23, 23, 27, 27, 27, 27, 31, 31, 31, 31);
    // Premultiplied colour never exceeds its alpha, so each sum stays within 255 and narrowing
    // cannot wrap.
    U16x32 out = sv + div255v(__builtin_convertvector(d8, U16x32) * (255 - a));
    d8 = __builtin_convertvector(out, U8x32);
    std::memcpy(d, &d8, 32);
  }
}

}  // namespace qmbench
