// A frame that scrolls. When the picture under everything is laid down as a plain copy, covers the
// frame and reaches past it (the board's background, a little larger than the screen), the frame is
// painted into a window of a canvas the size of that picture, which holds the picture's own pixels
// outside the window. The picture moving by whole pixels (the drag's drift) then moves the window:
// only what lies over the picture is painted again, at its old and its new place, instead of
// every pixel of the frame.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pixel_memory.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/damage.h"

namespace qm {

class ImageCache;

// A frame-sized block whose memory is first touched on the worker: faulting one in on the main
// thread cost several times the copy it was for (tens of milliseconds on some machines).
class BlockMadeAhead {
 public:
  // True when `into` holds at least `bytes`, taking the worker's block once it is done; otherwise
  // asks the worker for one (once) and answers false until it is there.
  bool take(PixelBytes& into, size_t bytes, ImageCache& images);
  void reset() { ready_.reset(); }

 private:
  struct Ready {
    std::atomic<bool> done{false};
    PixelBytes px;
  };
  std::shared_ptr<Ready> ready_;
};

class Backdrop {
 public:
  // A picture of more frames' area than this is not scrolled in a canvas of its own.
  static constexpr long long kMostFrames = 2;

  enum class Step {
    None,   // not used this frame: paint the frame as usual
    Fresh,  // filled anew around the window: paint the whole window
    Same,   // the window stands where it stood
    Moved,  // the window moved: what the last frame drew lies shift() away
  };

  // The window for a frame of fw × fh over `img`, whose first pixel lands at (ax, ay) of the frame;
  // `identity` names the picture's pixels. None while its memory is on its way or when the picture
  // leaves part of the frame uncovered.
  Step place(const Image& img, uint64_t identity, int ax, int ay, int fw, int fh, ImageCache& images);
  // Not used this frame: its pixels no longer follow the frame.
  void invalidate() { valid_ = false; }
  bool valid() const { return valid_; }
  // Where this frame paints, and the whole canvas it lies in (at x(), y()).
  Canvas window() const;
  Canvas canvas() const;
  int x() const { return x_; }
  int y() const { return y_; }
  // What the last place() and restoreOutside() changed outside the window (canvas pixels).
  const std::vector<Box>& changedOutside() const { return outside_; }
  // How far, in frame pixels, the last frame's pixels moved (place() said Moved).
  int shiftX() const { return lastX_ - x_; }
  int shiftY() const { return lastY_ - y_; }
  // What the last frame drew over the picture at `drawn` (last frame's pixels) and that now lies
  // outside the window is put back to the picture's pixels, which the canvas holds there.
  void restoreOutside(const Image& img, const Box& drawn);
  // Lets go of the memory (a screen without such a picture for a while).
  void release();
  size_t bytes() const { return px_.capacity(); }

 private:
  void copyFromPicture(const Image& img, const Box& canvasBox);
  PixelBytes px_;
  BlockMadeAhead block_;
  int w_ = 0, h_ = 0;        // the canvas: the picture's size
  int fw_ = 0, fh_ = 0;      // the window: the frame's size
  int x_ = 0, y_ = 0;        // where the window lies in the canvas
  int lastX_ = 0, lastY_ = 0;
  uint64_t identity_ = 0;
  bool valid_ = false;
  std::vector<Box> outside_;
};

}  // namespace qm
