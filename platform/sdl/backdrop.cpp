#include "platform/sdl/backdrop.h"

#include <algorithm>
#include <cstring>

#include "platform/images.h"

namespace qm {

bool BlockMadeAhead::take(PixelBytes& into, size_t bytes, ImageCache& images) {
  if (into.size() >= bytes) return true;
  if (ready_ && ready_->done.load(std::memory_order_acquire)) {
    if (ready_->px.size() >= bytes) into.swap(ready_->px);
    ready_.reset();
    return into.size() >= bytes;
  }
  if (!ready_) {
    ready_ = std::make_shared<Ready>();
    images.runBehindFrames([ready = ready_, bytes] {
      ready->px.resize(bytes);
      ready->done.store(true, std::memory_order_release);
    });
  }
  return false;
}

Backdrop::Step Backdrop::place(const Image& img, uint64_t identity, int ax, int ay, int fw, int fh,
                               ImageCache& images) {
  const int x = -ax, y = -ay;
  outside_.clear();
  // A picture no larger than the frame has no room to move in it.
  if (fw <= 0 || fh <= 0 || x < 0 || y < 0 || x + fw > img.width || y + fh > img.height ||
      (img.width == fw && img.height == fh)) {
    valid_ = false;
    return Step::None;
  }
  // The canvas is held beside the picture's own copy: worth it for a picture a little larger than
  // the frame (a drifting background), not for one many frames large (a zoomed picture).
  if (static_cast<long long>(img.width) * img.height > kMostFrames * fw * fh) {
    valid_ = false;
    return Step::None;
  }
  const size_t bytes = static_cast<size_t>(img.width) * img.height * 4;
  if (!block_.take(px_, bytes, images)) {
    valid_ = false;
    return Step::None;
  }
  lastX_ = x_;
  lastY_ = y_;
  x_ = x;
  y_ = y;
  if (!valid_ || identity != identity_ || img.width != w_ || img.height != h_ || fw != fw_ || fh != fh_) {
    w_ = img.width;
    h_ = img.height;
    fw_ = fw;
    fh_ = fh;
    identity_ = identity;
    valid_ = true;
    // Around the window; the window itself is painted whole.
    copyFromPicture(img, {0, 0, w_, y_});
    copyFromPicture(img, {0, y_ + fh_, w_, h_});
    copyFromPicture(img, {0, y_, x_, y_ + fh_});
    copyFromPicture(img, {x_ + fw_, y_, w_, y_ + fh_});
    return Step::Fresh;
  }
  return x_ == lastX_ && y_ == lastY_ ? Step::Same : Step::Moved;
}

Canvas Backdrop::canvas() const { return {const_cast<uint8_t*>(px_.data()), w_, h_, w_ * 4}; }

Canvas Backdrop::window() const {
  const size_t pitch = static_cast<size_t>(w_) * 4;
  return {const_cast<uint8_t*>(px_.data()) + static_cast<size_t>(y_) * pitch + static_cast<size_t>(x_) * 4, fw_, fh_,
          static_cast<int>(pitch)};
}

void Backdrop::restoreOutside(const Image& img, const Box& drawn) {
  // The last frame's pixels in the canvas, and of them what the window no longer shows.
  const Box was = drawn.clipped({0, 0, fw_, fh_});
  if (was.empty()) return;
  const Box c{was.x0 + lastX_, was.y0 + lastY_, was.x1 + lastX_, was.y1 + lastY_};
  const Box win{x_, y_, x_ + fw_, y_ + fh_};
  if (win.contains(c)) return;
  const Box in = c.clipped(win);
  if (in.empty()) {
    copyFromPicture(img, c);
    return;
  }
  copyFromPicture(img, {c.x0, c.y0, c.x1, in.y0});
  copyFromPicture(img, {c.x0, in.y1, c.x1, c.y1});
  copyFromPicture(img, {c.x0, in.y0, in.x0, in.y1});
  copyFromPicture(img, {in.x1, in.y0, c.x1, in.y1});
}

void Backdrop::copyFromPicture(const Image& img, const Box& box) {
  const Box b = box.clipped({0, 0, std::min(w_, img.width), std::min(h_, img.height)});
  if (b.empty()) return;
  outside_.push_back(b);
  const size_t pitch = static_cast<size_t>(w_) * 4, row = static_cast<size_t>(b.x1 - b.x0) * 4;
  for (int y = b.y0; y < b.y1; ++y)
    std::memcpy(px_.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(b.x0) * 4,
                img.row(y) + static_cast<size_t>(b.x0) * 4, row);
}

void Backdrop::release() {
  PixelBytes().swap(px_);
  block_.reset();
  valid_ = false;
  w_ = h_ = 0;
}

}  // namespace qm
