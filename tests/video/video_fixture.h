// Test support for videos: generated MP4 files, a scratch folder and a headless engine with one scene.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tools/artgen/raster.h"

namespace qm::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Coloured blocks with edges everywhere, so frames of a pan over it differ clearly.
artgen::RgbImage blockPicture(int width, int height);
// A pan over blockPicture as MP4 bytes: side × side, `frames` frames at 30 a second.
std::vector<uint8_t> panVideo(int side, int frames);
// An MP4 of width × height (any even size) of plain grey frames.
std::vector<uint8_t> plainVideo(int width, int height, int frames);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

// Mean absolute difference per channel between an RGBA texture and an RGB picture of its size.
double meanDifference(const Texture& texture, const artgen::RgbImage& picture);

// A headless engine over a data folder, one empty scene open, frames of 1/60 s; it waits for
// video frames as the headless back end does.
struct HeadlessEngine {
  explicit HeadlessEngine(const std::string& dataDir);
  Engine engine;
  Element& root() { return *engine.sceneRoot(); }
  void frames(int n);
};

}  // namespace qm::test
