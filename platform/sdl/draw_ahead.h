// Pictures and texts of elements hidden under an opaque cover (a screen built under a loading
// screen, a white flash), made on the picture worker while the cover shows, so the frame that
// uncovers them takes them instead of making them all at once. What is made is what the frame
// would make itself, pixel for pixel: a frame that finds one still waiting on the worker makes
// it then and there instead, or waits for the one being made.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/fonts.h"
#include "platform/texture.h"

namespace qm {

class ImageCache;

// A texture's rectangle at a drawn size: what the frame's picture copies are kept by.
struct PictureKey {
  uint64_t texId = 0;
  uint32_t version = 0;
  float x = 0, y = 0, w = 0, h = 0;
  int dw = 0, dh = 0;
  float border = 0;
  auto operator<=>(const PictureKey&) const = default;
  bool sameSource(const PictureKey& o) const {
    return texId == o.texId && version == o.version && x == o.x && y == o.y && w == o.w && h == o.h &&
           border == o.border;
  }
};

class DrawAhead {
 public:
  DrawAhead();
  ~DrawAhead();
  DrawAhead(const DrawAhead&) = delete;
  DrawAhead& operator=(const DrawAhead&) = delete;

  // Asks for a picture or a text; one already asked for is not asked again. The work goes to
  // `worker` (whose frames wait for it between them, headless) with start().
  void askPicture(const PictureKey& key, const TexturePtr& tex, Rect rect);
  void askText(const std::string& key, const std::string& text, const TextStyle& style);
  void start(ImageCache& worker);
  bool hasPicture(const PictureKey& key) const { return pictures_.count(key) > 0; }
  bool hasText(const std::string& key) const { return texts_.count(key) > 0; }
  // Asked for and made: taking it waits for nothing.
  bool textReady(const std::string& key) const;
  // What was asked for under the key, made here if the worker has not begun it, waited for while
  // it is being made; false when nothing was asked for under it (or it came out empty). onWorker
  // says whether the worker made it.
  bool takePicture(const PictureKey& key, Image& out, bool& onWorker);
  bool takeText(const std::string& key, TextImage& out, TextRasterizer& here, bool& onWorker);
  // Drops what has not been taken for a while (the cover stayed, the screen went).
  void age(uint64_t frame);
  size_t waiting() const { return pictures_.size() + texts_.size(); }

 private:
  struct Job;
  std::shared_ptr<Job> queue(std::shared_ptr<Job> job);
  template <class Map, class Key>
  std::shared_ptr<Job> take(Map& jobs, const Key& key, TextRasterizer* here, bool& onWorker);
  std::map<PictureKey, std::shared_ptr<Job>> pictures_;
  std::unordered_map<std::string, std::shared_ptr<Job>> texts_;
  std::vector<std::shared_ptr<Job>> unposted_;
  // The worker's own: a rasterizer's fonts serve one thread.
  std::shared_ptr<TextRasterizer> workerText_;
  uint64_t frame_ = 0;
  size_t askedBytes_ = 0;  // what the pictures and texts waiting will hold, about
};

}  // namespace qm
