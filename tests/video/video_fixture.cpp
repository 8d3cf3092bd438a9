// Test support for videos.
#include "tests/video/video_fixture.h"

#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/artgen/video.h"

namespace fs = std::filesystem;

namespace qm::test {

// Makes the inputs of the video tests and compares their results: block pictures and grey frames
// encoded to MP4 bytes in memory, files put in a temporary folder, and an engine advanced by hand.
// A test can rebuild a frame of panVideo by calling panFrame with a blockPicture of twice the side
// and the same frame count. A folder that can't be made or an encoding that fails throws, which
// ends the test.
ScratchDir::ScratchDir(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("qm-" + tag + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload reports a failed removal in ec; an exception leaving a destructor would
// end the process.
ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

artgen::RgbImage blockPicture(int width, int height) {
  artgen::RgbImage img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = img.row(y) + x * 3;
      const int bx = x / 8, by = y / 8;
      p[0] = static_cast<uint8_t>((bx * 53 + by * 17) % 256);
      p[1] = static_cast<uint8_t>((bx * 29 + by * 71) % 256);
      // Alternates between 20 and 220, so blocks sharing an edge differ by 200 in this channel.
      p[2] = static_cast<uint8_t>(((bx + by) % 2) * 200 + 20);
    }
  return img;
}

std::vector<uint8_t> panVideo(int side, int frames) {
  const artgen::RgbImage picture = blockPicture(side * 2, side * 2);
  artgen::VideoSpec spec{side, side, 30, frames, 2};
  std::vector<uint8_t> out;
  std::string error;
  if (!artgen::encodeMp4(
          spec, [&](int i) { return artgen::panFrame(picture, side, side, i, frames); }, out, error))
    throw std::runtime_error(error);
  return out;
}

std::vector<uint8_t> plainVideo(int width, int height, int frames) {
  artgen::VideoSpec spec{width, height, 30, frames, 8};
  std::vector<uint8_t> out;
  std::string error;
  auto grey = [&](int) {
    artgen::RgbImage img(width, height);
    std::fill(img.pixels.begin(), img.pixels.end(), uint8_t{128});
    return img;
  };
  if (!artgen::encodeMp4(spec, grey, out, error)) throw std::runtime_error(error);
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double meanDifference(const Texture& texture, const artgen::RgbImage& picture) {
  // 255 is the largest difference a byte channel can have, so a wrong size never passes for a
  // close match.
  if (texture.width != picture.width || texture.height != picture.height) return 255;
  double sum = 0;
  const size_t n = static_cast<size_t>(picture.width) * picture.height;
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) sum += std::abs(int(texture.rgba[i * 4 + k]) - int(picture.pixels[i * 3 + k]));
  return sum / (n * 3.0);
}

HeadlessEngine::HeadlessEngine(const std::string& dataDir)
    : engine(1080, 2340, AssetFolder(dataDir), AppDataFolder(dataDir)) {
  engine.waitForWorkers = true;
  engine.registerScene({"VideoTest", 0, [](Element&) {}});
  engine.loadScene("VideoTest");
}

// Steps of 1/60 s: a 30-a-second video moves on one frame for every two.
void HeadlessEngine::frames(int n) {
  for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
}

}  // namespace qm::test
