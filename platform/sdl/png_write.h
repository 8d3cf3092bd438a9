// Writing RGBA pictures as PNG files through libspng.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace qm {

// `rgba` holds width × height pixels, rows from the top.
std::optional<Bytes> encodePng(int width, int height, const uint8_t* rgba, std::string* error = nullptr);
// Written beside the target and renamed over it, so a reader never sees half a file.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error = nullptr);

}  // namespace qm
