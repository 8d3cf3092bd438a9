// JPEG (TurboJPEG), PNG (libspng) and raw ASTC 10x10 (astcenc) encoding of generated images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/raster.h"

namespace qm::artgen {

// 4:2:0 chroma subsampling. Returns false and sets error on failure.
bool encodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out, std::string& error);

// 8-bit RGBA.
bool encodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error);

// Raw blocks of 16 bytes, no header, bottom row first (the order the game's decoder reads).
bool encodeAstc10x10(const RgbImage& image, std::vector<uint8_t>& out, std::string& error);

}  // namespace qm::artgen
