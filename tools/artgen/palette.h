// Hand-picked five-colour palettes; pictures blend along them.
#pragma once
#include <array>
#include <cstddef>

#include "tools/artgen/geometry.h"

namespace qm::artgen {

struct Palette {
  std::array<Vec3, 5> colors;
  // t in [0, 1] runs from the first to the last colour (clamped).
  Vec3 at(float t) const;
  // t wraps around: the last colour blends back into the first.
  Vec3 cyclic(float t) const;
};

size_t paletteCount();
const Palette& paletteByIndex(size_t index);

}  // namespace qm::artgen
