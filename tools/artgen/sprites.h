// Interface sprites drawn by code in one stroke weight and the game's colours.
#pragma once
#include <string>
#include <vector>

#include "tools/artgen/raster.h"

namespace qm::artgen {

// Names of the sprites in the UI folder, without ".png".
const std::vector<std::string>& spriteNames();

// scale 1 is the full size (icons 128 px, buttons 256 px wide); an unknown name gives an empty image.
RgbaImage renderSprite(const std::string& name, double scale);

}  // namespace qm::artgen
