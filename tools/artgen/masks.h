// The collection of piece shapes: names carrying their size factor, and anti-aliased white-on-transparent images.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/geometry.h"
#include "tools/artgen/raster.h"

namespace qm::artgen {

struct MaskShape {
  std::string baseName;  // "mask_circle"
  int factorTenths = 10;  // 10 is a factor of 1.0
  std::function<float(Vec2)> distance;  // signed distance, y up, inside < 0
};

// Characters 29 and 30 of an asset name hold the factor, so names are padded to that position.
constexpr size_t kFactorPosition = 29;

// In collection order; the first is a plain shape of factor 1.0.
const std::vector<MaskShape>& maskCatalogue();

// baseName padded with '_' to 29 characters, then the two factor digits.
std::string maskAssetName(const MaskShape& shape);

// The shape scaled to fill the square (uniformly, centred on its bounds).
RgbaImage renderMask(const MaskShape& shape, int sizePx);

// The plain piece: an opaque square with slightly rounded corners, edge to edge.
RgbaImage renderBasicMask(int sizePx);

}  // namespace qm::artgen
