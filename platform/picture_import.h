// A player's own photo made into a level picture: read as JPEG or PNG, turned upright by its EXIF
// orientation, cut to the level's portrait shape around its centre, scaled to the level size and
// encoded as a level JPEG with its thumbnail.
//
//   LevelShape shape{2048, 3072, 256};
//   ImportedPicture p = importPictureBytes(bytes, shape);
//   if (!p.ok()) logLine(name + ": " + p.error);
//
// Everything here runs on any thread and logs nothing: the caller says what went wrong where.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/texture.h"

namespace qm {

// The size of a level picture and of its thumbnail (its height follows the level's proportions).
struct LevelShape {
  int width = 2048, height = 3072;
  int thumbWidth = 256;
  int thumbHeight() const;
};

// RGB, three bytes a pixel, rows from the top, no padding.
struct RgbPicture {
  int width = 0, height = 0;
  PixelBuffer rgb;  // not zeroed first: every byte is written
};

// The EXIF orientation (1 to 8) a JPEG's APP1 segment gives, or 1 when it gives none we can read.
// Only the segments before the first scan are looked at, each within its own length.
int jpegExifOrientation(const uint8_t* data, size_t size);
// The same for a bare TIFF block (what follows "Exif\0\0", or a PNG's eXIf chunk).
int tiffOrientation(const uint8_t* data, size_t size);

// The picture as it is meant to be seen, for an EXIF orientation (anything but 2 to 8 is upright).
RgbPicture orientPicture(RgbPicture in, int orientation);

// The largest rectangle of the level's proportions inside w × h, centred.
struct CropRect {
  int x = 0, y = 0, w = 0, h = 0;
};
CropRect levelCrop(int width, int height, const LevelShape& shape);

// `crop` of `src` scaled to w × h, every output pixel the average of the source area under it.
RgbPicture resizeRegion(const RgbPicture& src, CropRect crop, int w, int h);

// No side of an imported picture may be shorter: smaller than this, a level would be a blur.
inline constexpr int kMinImportSide = 64;

struct ImportedPicture {
  std::string error;  // empty when it worked
  Bytes level, thumb;  // JPEG files
  int sourceWidth = 0, sourceHeight = 0;  // as decoded, before turning
  int orientation = 1;
  bool ok() const { return error.empty(); }
};

// importPictureBytes keeps photo-sized buffers on its thread between pictures; this lets them go.
void releaseImportBuffers();

// Sniffs JPEG or PNG by the bytes, not the name. Refuses (with a reason a player can read) what is
// no picture, cut short, larger than the engine's pixel limit or too small to play.
ImportedPicture importPictureBytes(const Bytes& bytes, const LevelShape& shape);

}  // namespace qm
