// CPU drawing into premultiplied RGBA pixels: the operations a frame is made of, with fast paths
// for the common case (an upright picture at the size it was prepared for).
//
// Design note. SDL's software renderer blends a tinted or faded texture through its generic slow
// blitter (tens of nanoseconds a pixel) and scales through temporary surfaces; a board frame would
// not fit its budget. Drawing here is premultiplied, so an upright copy is a memcpy or one
// multiply-add per channel, and composing onto a clear buffer (masks) needs no special case.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/element.h"

namespace qm {

// A prepared picture: premultiplied RGBA, rows from the top. Its own pixels (px, rows packed), or a
// window onto opaque pixels held elsewhere (a copy of the level's picture made ahead), so cutting
// the part that shows costs no copy.
struct Image {
  int width = 0, height = 0;
  PixelBytes px;
  bool opaque = false;  // every alpha is 255
  std::shared_ptr<const void> viewOwner;  // keeps the window's pixels
  const uint8_t* view = nullptr;          // the window's first pixel
  size_t viewStride = 0;                  // bytes from one of its rows to the next
  // From straight-alpha pixels.
  static Image fromStraight(int width, int height, PixelBytes rgba, bool opaque);
  static Image window(std::shared_ptr<const void> owner, const uint8_t* first, size_t stride, int width, int height);
  const uint8_t* row(int y) const {
    return view ? view + static_cast<size_t>(y) * viewStride : px.data() + static_cast<size_t>(y) * width * 4;
  }
  // Pixels from one row to the next, for the samplers: a window reads its rows where they lie in
  // the larger picture (copying an 11 MB window at every zoom cost more than drawing it).
  int pixelStride() const { return view ? static_cast<int>(viewStride / 4) : width; }
  size_t bytes() const { return px.size(); }
};

// Premultiplied RGBA pixels to draw into, rows from the top. Coordinates below are canvas pixels
// with y running down.
struct Canvas {
  uint8_t* px = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes per row
};

struct Placement {
  float cx = 0, cy = 0;  // centre
  float w = 0, h = 0;    // drawn size
  float rotDeg = 0;      // counter-clockwise as seen on the screen
  bool flipX = false, flipY = false;
  float fill = 1;        // fill amount: Horizontal from the left, Vertical from the bottom,
  FillMethod method = FillMethod::Horizontal;  // Radial clockwise from twelve o'clock
};

void clearCanvas(Canvas& c, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Whether drawImage would cover every pixel of the canvas opaquely (so no clear is needed first).
bool coversCanvas(const Canvas& c, const Image& img, const Placement& p, float alpha, Color tint);
// Whether drawImage lays `img` down unchanged at whole pixels (an opaque picture upright at its own
// size, untinted), and where its first pixel lands.
bool plainCopyAt(const Image& img, const Placement& p, Color tint, float alpha, int& x, int& y);
// `tint` multiplies colour and alpha; `alpha` multiplies on top (group opacity).
void drawImage(Canvas& c, const Image& img, const Placement& p, Color tint, float alpha);
// Soft-edged; `radius` 0 gives a plain rectangle.
void fillRoundedRect(Canvas& c, float cx, float cy, float w, float h, float radius, float rotDeg, Color color);
void fillDisc(Canvas& c, float cx, float cy, float radius, Color color);

}  // namespace qm
