// The palette table.
#include "tools/artgen/palette.h"

#include <cmath>
#include <vector>

namespace qm::artgen {
namespace {
// Holds the fixed colour table and blends along a palette. Callers pick an entry with
// paletteByIndex and then sample it with at, which stops at both ends, or cyclic, which runs round
// in a loop. The table is built on first use and never changes, so the returned references stay
// valid.
Palette make(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e) {
  return Palette{{hexColor(a), hexColor(b), hexColor(c), hexColor(d), hexColor(e)}};
}
const std::vector<Palette>& table() {
  static const std::vector<Palette> t = {
      make(0x2B1B4A, 0x7A2E6B, 0xD1495B, 0xF79D5C, 0xFCE38A),  // sunset
      make(0x03256C, 0x2541B2, 0x1768AC, 0x06BEE1, 0xE8F9FD),  // ocean
      make(0x1B3A2B, 0x2F6B3F, 0x6A994E, 0xA7C957, 0xF2E8CF),  // forest
      make(0x3D1308, 0x7B2D26, 0xC44900, 0xF0A202, 0xF9DC5C),  // autumn
      make(0x5E2BFF, 0xC04CFD, 0xFC6DAB, 0xF7F6C5, 0x3FC1C9),  // candy
      make(0x0B3954, 0x087E8B, 0xBFD7EA, 0xFF5A5F, 0xC81D25),  // jewel
      make(0x4A2C2A, 0x9C4A1A, 0xE07A1F, 0xF2C57C, 0xFFF1D0),  // desert
      make(0x0B132B, 0x3A506B, 0x5BC0BE, 0x9BE564, 0xE4FDE1),  // aurora
      make(0x2D0320, 0x6B0F3A, 0xB8336A, 0xE6A0C4, 0xF9E0EC),  // berry
      make(0x264653, 0x2A9D8F, 0xE9C46A, 0xF4A261, 0xE76F51),  // meadow
      make(0x1D3557, 0x457B9D, 0xA8DADC, 0xF1FAEE, 0xE63946),  // glacier
      make(0x231942, 0x5E548E, 0x9F86C0, 0xBE95C4, 0xE0B1CB),  // dusk
      make(0x1A535C, 0x4ECDC4, 0xF7FFF7, 0xFF6B6B, 0xFFE66D),  // citrus
      make(0x03071E, 0x370617, 0x9D0208, 0xE85D04, 0xFFBA08),  // ember
  };
  return t;
}
}  // namespace

Vec3 Palette::at(float t) const {
  float s = clamp01(t) * 4.0f;
  // t = 1 gives s = 4; the limit of 3 keeps i + 1 inside the array and the blend factor becomes 1.
  int i = std::min(static_cast<int>(s), 3);
  return mix(colors[i], colors[i + 1], s - static_cast<float>(i));
}

Vec3 Palette::cyclic(float t) const {
  float s = (t - std::floor(t)) * 5.0f;
  // A tiny negative t can round to a full turn, making s 5; the limit then still ends on colour 0.
  int i = std::min(static_cast<int>(s), 4);
  float f = s - static_cast<float>(i);
  f = f * f * (3.0f - 2.0f * f);
  return mix(colors[i], colors[(i + 1) % 5], f);
}

size_t paletteCount() { return table().size(); }
// Any index is accepted; it wraps at the table size.
const Palette& paletteByIndex(size_t index) { return table()[index % table().size()]; }

}  // namespace qm::artgen
