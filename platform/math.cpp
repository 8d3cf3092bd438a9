/*
 * Turns hex colour text into 0..1 components, one digit pair at a time, giving up with white at
 * the first bad character.
 */
#include "platform/math.h"

#include <cstring>

namespace qm {

Color Color::hex(const char* text) {
  if (!text || text[0] != '#') return {};
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return {};
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Starting at 255 leaves alpha opaque when only six digits are given.
  int v[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    int hi = nib(text[1 + 2 * i]), lo = nib(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return {};
    v[i] = hi * 16 + lo;
  }
  return rgb255(v[0], v[1], v[2], v[3]);
}

}  // namespace qm
