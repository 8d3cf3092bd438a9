// A mask's shape at the size the mask is composed at: the alpha of its picture, resampled.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace qm {

// The alpha of `src` (texture pixels from the lower left) resampled to w × h, one byte a pixel,
// rows from the top: what resampleRegion gives, but rows whose every source row is opaque are set
// without filtering. A card's rounded window is opaque but for its corners, so only the rows through
// the corners are filtered. Empty when the rectangle has no pixels.
std::vector<uint8_t> shapeAlpha(const Texture& tex, Rect src, int w, int h);

}  // namespace qm
