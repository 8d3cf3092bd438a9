// Checks a picture's bytes before anything decodes or keeps them: header, size limit, length.
//
// A download is kept only when these pass, so an empty body, an HTML error page, a body cut short
// or a header that claims a gigantic picture never becomes a level file. They read the bytes with
// our own parsing (no decoder runs), so they are cheap enough for every download and fuzzable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace qm {

// No picture the game shows is larger: a 2048x3072 level has 6.3 million pixels. A header beyond
// this is refused before any memory is taken for it.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

struct PictureSize {
  int width = 0, height = 0;
};

// Empty when width × height is a picture we may decode, else why not.
std::string pictureSizeProblem(int width, int height);

// Empty when the bytes are a whole baseline or progressive JPEG: start marker, well-formed segments
// up to the scan, a frame header within the size limit, and the end marker near the end (a body cut
// short has none). *size gets the frame's size when it was read.
std::string jpegProblem(const uint8_t* data, size_t size, PictureSize* out = nullptr);

// Raw ASTC 10x10 data must be exactly ⌈w/10⌉ × ⌈h/10⌉ blocks of 16 bytes for its listed size.
std::string astcProblem(size_t size, int width, int height);

// Raw ASTC carries no header, so a pack picture's name carries its size: "name_1280x1920.astc" (the
// "_WxH" right before the last dot). {0, 0} when the name holds none or a size beyond the limit.
PictureSize astcSizeFromName(const std::string& name);

// The check a downloaded file gets by its name: ".jpg"/".JPG" is a JPEG; any other ending is raw
// ASTC, checked against width × height when those are known (> 0) or the name carries them, and
// refused otherwise: raw data of no known size could never be shown, and a kept file is never
// fetched again.
std::string downloadedPictureProblem(const std::string& name, const Bytes& bytes, int width = 0, int height = 0);

}  // namespace qm
