// Decoded pictures (RGBA8, rows from the top) and sprites cut from them.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/pixel_memory.h"
#include "platform/texture_fwd.h"

namespace qm {

// Leaves new bytes uninitialised: a decoder overwrites every pixel, and zero-filling a 25 MB picture
// first costs a noticeable share of a level start. Whole pictures get memory of their own
// (platform/pixel_memory.h).
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;
  T* allocate(size_t n) { return static_cast<T*>(allocatePixelMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { freePixelMemory(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

// A copy of a picture made ahead at the scale it is shown at (straight alpha, rows from the top):
// drawing cuts from it instead of resampling the whole picture on the main thread.
struct ShownCopy {
  float scale = 0;
  int width = 0, height = 0;
  PixelBuffer rgba;
  // Where the copy's first pixel lies in the picture, in its pixels from the top left: a copy of
  // only the part a level shows starts inside it.
  float fromX = 0, fromTop = 0;
};

// Rows of a band of a picture's columns, made top to bottom as a decoder goes, so the band can be
// resampled while its rows are still in the cache and without the rest of the picture.
struct PictureRows {
  virtual ~PictureRows() = default;
  // Row y (from the top); rows are asked for in order, and the last `kept` asked for stay valid.
  // Its first pixel is the band's first column. Null when the picture cannot be read.
  virtual const uint8_t* row(int y) = 0;
};

// Pixels still being decoded behind the frames; whoever needs them first waits for them.
struct PendingPixels {
  virtual ~PendingPixels() = default;
  virtual bool done() const = 0;
  // Waits for the pixels and moves them into t (on the main thread).
  virtual void finish(Texture& t) = 0;
  // Columns [x0, x1) of rows [y0, y1) without the whole picture, keeping the last `kept` rows
  // read; null when this source only gives the whole (the caller then waits for it).
  virtual std::unique_ptr<PictureRows> readPart(int /*x0*/, int /*x1*/, int /*y0*/, int /*y1*/, int /*kept*/) {
    return nullptr;
  }
};

struct Texture {
  int width = 0;
  int height = 0;
  PixelBuffer rgba;  // width * height * 4, first row is the top of the picture
  std::string name;           // file name it came from, for the driver and the log
  uint64_t id = nextId();     // stable key for the back ends' GPU caches
  uint32_t version = 0;       // raised when the pixels change, so caches re-upload
  bool opaque = false;        // every alpha is 255 (decoders know; drawn-on pictures stay false)
  // Its pixels are swapped in on the main thread while it shows (a video's frames): no other thread
  // may read them.
  bool changesEachFrame = false;
  std::shared_ptr<const ShownCopy> shown;  // made ahead, for the pixels of this version
  // Set while the pixels are still being decoded: the size is known, rgba is still empty.
  std::shared_ptr<PendingPixels> pending;

  // Before reading rgba of a picture that may have been asked for ahead.
  void needPixels() {
    if (!pending) return;
    std::shared_ptr<PendingPixels> p = std::move(pending);
    pending.reset();
    p->finish(*this);
  }

  static uint64_t nextId() {
    static std::atomic<uint64_t> counter{1};
    return counter++;
  }
  size_t bytes() const { return rgba.size(); }
};

// A rectangle of a texture, in texture pixels from the picture's lower left corner, with its pivot
// at the centre; pixelsPerUnit texture pixels make one world unit.
struct Sprite {
  TexturePtr texture;
  Rect rect;
  float pixelsPerUnit = 100;
  // Texture pixels at each edge kept unstretched when the sprite is drawn at another aspect (the
  // rounded ends of a button face); 0 stretches the whole picture.
  float border = 0;
  std::string name;

  static SpritePtr whole(const TexturePtr& t, std::string name = {});
  static SpritePtr cut(const TexturePtr& t, Rect rect, float pixelsPerUnit = 100);
};

}  // namespace qm
