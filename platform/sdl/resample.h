// Resampling a texture rectangle to an exact pixel size on the CPU, so the software renderer only
// ever blits unscaled.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace qm {

struct Resampled {
  int width = 0, height = 0;
  PixelBytes rgba;  // rows from the top, straight alpha
  bool opaque = true;         // every pixel has alpha 255
};

// `src` is in texture pixels from the picture's lower left corner and may be fractional; samples
// never reach outside it (so neighbours in an atlas do not bleed in). Shrinking averages every
// source pixel under an output pixel; growing interpolates. Colour is filtered premultiplied, so
// transparent pixels do not darken edges.
Resampled resampleRegion(const Texture& tex, Rect src, int dstW, int dstH);
// `src` drawn at dstW × dstH keeping the corners, `border` source pixels square, at one scale (the
// height's, less when they would not fit) and stretching only the band between them: a button face
// of any width keeps its rounded ends. A border of 0 is resampleRegion.
Resampled resampleSliced(const Texture& tex, Rect src, float border, int dstW, int dstH);
// The same in floating point per channel: the reference the fixed-point kernels above are checked
// against (they may differ by a step of rounding).
Resampled resampleRegionExact(const Texture& tex, Rect src, int dstW, int dstH);

// The whole picture at `scale`, kept with it for drawing to cut from (ImageCache's scaler).
void makeShownCopy(Texture& tex, float scale);
// A shown copy of only `src` at dstW × dstH, the same pixels resampleRegion would make, read from
// a picture whose pixels are still pending without decoding the rest of it (the columns and rows a
// level shows of a JPEG). False when its source cannot give a part; nothing is changed then.
bool makeShownPart(Texture& tex, Rect src, int dstW, int dstH);
// The part of a shown copy that is `src` (as above) drawn at dstW × dstH, when the copy has that
// scale; empty otherwise.
Resampled cutShownCopy(const Texture& tex, Rect src, int dstW, int dstH);
// Where that part starts in the shown copy (its rows are the copy's, tex.shown->width pixels
// apart), or null when cutShownCopy would be empty.
const uint8_t* findShownCut(const Texture& tex, Rect src, int dstW, int dstH);

}  // namespace qm
