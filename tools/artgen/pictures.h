// Procedural level pictures: fractals, stained glass, landscapes, patterns and soft gradients.
#pragma once
#include <cstdint>
#include <string_view>

#include "tools/artgen/profile.h"
#include "tools/artgen/raster.h"

namespace qm::artgen {

enum class Style { Fractal, StainedGlass, Terrain, Pattern, Soft };
constexpr int kStyleCount = 5;

std::string_view styleName(Style style);

struct PictureLayout {
  Style style = Style::Soft;
  uint64_t seed = 0;  // everything random about the picture comes from here
  PictureSize size;
  int variant = 0;  // number of the picture within a themed set
};

// The picture is laid out in units of its short side, so every profile shows the same art at its own resolution.
RgbImage renderPicture(const PictureLayout& layout);

// Diagonal candy stripes for the placeholder texture.
RgbImage renderCandyTexture(int sizePx);

}  // namespace qm::artgen
