// Importing a folder of 100 12-megapixel photos into "My pictures", against decoding and
// re-encoding the same files with TurboJPEG alone on the same cores, in one run; then the same
// import inside the running game, its frame loop paced at 60 a second and every frame painted,
// with the frame times it kept meanwhile. The photos are made here, not kept in the tree.
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "mypictures/my_pictures.h"
#include "mypictures/my_pictures_import.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/picture_importer.h"
#include "state/global_state.h"

namespace fs = std::filesystem;
using namespace qm;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 100, kPhotoW = 4000, kPhotoH = 3000;

double msSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

// Detail at every scale (smooth light, edges, fine grain), so the files weigh what camera files do.
std::vector<uint8_t> photoPixels(int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(kPhotoW) * kPhotoH * 3);
  uint32_t noise = 2463534242u + seed * 7919u;
  for (int y = 0; y < kPhotoH; ++y)
    for (int x = 0; x < kPhotoW; ++x) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      int grain = static_cast<int>(noise & 31) - 16;
      int band = ((x / (37 + seed % 11)) + (y / 53)) % 2 ? 40 : 0;
      uint8_t* p = &px[(static_cast<size_t>(y) * kPhotoW + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(60 + x * 150 / kPhotoW + band + grain, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(90 + y * 120 / kPhotoH + grain, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(200 - band + grain - (x + y) * 80 / (kPhotoW + kPhotoH), 0, 255));
    }
  return px;
}

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The anchor: each file read, decoded and encoded again at its own size, nothing else.
double decodeAndEncodeAll(const std::vector<fs::path>& files) {
  tjhandle d = tjInitDecompress(), c = tjInitCompress();
  std::vector<uint8_t> rgb(static_cast<size_t>(kPhotoW) * kPhotoH * 3);
  auto t0 = Steady::now();
  for (const auto& f : files) {
    std::vector<uint8_t> jpeg = readFile(f);
    int w = 0, h = 0, sub = 0, cs = 0;
    tjDecompressHeader3(d, jpeg.data(), jpeg.size(), &w, &h, &sub, &cs);
    tjDecompress2(d, jpeg.data(), jpeg.size(), rgb.data(), w, 0, h, TJPF_RGB, TJFLAG_FASTDCT);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(c, rgb.data(), w, w * 3, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, TJFLAG_FASTDCT);
    tjFree(out);
  }
  double ms = msSince(t0);
  tjDestroy(d);
  tjDestroy(c);
  return ms;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = QM_ASSETS_FULL;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--assets" && i + 1 < argc) assets = argv[++i];
  setLogToStderr(false);
  const fs::path scratch = fs::temp_directory_path() / ("qm-bench-mypictures-" + std::to_string(::getpid()));
  const fs::path photos = scratch / "photos";
  fs::create_directories(photos);

  std::vector<fs::path> files;
  {
    tjhandle c = tjInitCompress();
    for (int i = 0; i < kPhotos; ++i) {
      // A few distinct pictures, each written many times: drawing 100 different 12-megapixel
      // photos would cost more than the figure it is for.
      static std::vector<std::vector<uint8_t>> drawn;
      if (drawn.size() < 4) drawn.push_back(photoPixels(i));
      const auto& px = drawn[i % drawn.size()];
      unsigned char* out = nullptr;
      unsigned long size = 0;
      tjCompress2(c, px.data(), kPhotoW, kPhotoW * 3, kPhotoH, TJPF_RGB, &out, &size, TJSAMP_420, 92, 0);
      fs::path p = photos / ("IMG_" + std::to_string(1000 + i) + ".jpg");
      std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
      tjFree(out);
      files.push_back(p);
    }
    tjDestroy(c);
  }
  const LevelShape shape = levelShapeOf(AssetFolder(assets));
  std::printf("%d photos of %dx%d (%.1f MB each), level pictures %dx%d\n", kPhotos, kPhotoW, kPhotoH,
              fs::file_size(files[0]) / 1e6, shape.width, shape.height);

  const double anchorMs = decodeAndEncodeAll(files);

  // The import alone: the worker does all of it, this thread only waits.
  double importMs = 0;
  int added = 0;
  {
    fs::create_directories(scratch / "data-alone");
    auto t0 = Steady::now();
    PictureImporter importer(AppDataFolder((scratch / "data-alone").string()), shape,
                             [](const std::string& s, const std::function<bool(const std::string&)>& taken) {
                               MyPictureNames n = myPictureNames(s, taken);
                               return PictureImporter::Names{n.level, n.thumb, n.note};
                             });
    importer.add({photos.string()});
    importer.waitIdle();
    importMs = msSince(t0);
    for (auto& o : importer.take()) added += o.added;
  }

  // The same import in the running game on the main menu, frames paced as the window paces them.
  std::vector<double> frameMs, updateMs;
  double inGameMs = 0;
  int inGameAdded = 0;
  if (fs::exists(fs::path(assets) / "Season1")) {
    GameOptions opts;
    opts.dataDir = (scratch / "data-game").string();
    opts.assetsDir = assets;
    opts.configPath = (scratch / "no-settings.json").string();
    opts.headless = true;
    opts.drawFrames = true;
    bool importing = false;
    opts.frameObserver = [&](Engine&, double update, double draw, const FrameRenderer*) {
      if (importing) frameMs.push_back(update + draw), updateMs.push_back(update);
    };
    resetGlobalState();
    Game game(opts);
    game.start();
    for (int i = 0; i < 30; ++i) game.frame(1.0 / 60);
    MyPicturesImport* import = MyPicturesImport::find(game.engine());
    if (import) {
      importing = true;
      auto t0 = Steady::now();
      import->Import({photos.string()});
      auto next = Steady::now();
      do {
        game.frame(1.0 / 60);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
      } while (import->busy());
      inGameMs = msSince(t0);
      inGameAdded = import->added;
      importing = false;
    }
  }
  fs::remove_all(scratch);

  std::printf("| measure | ms | per photo ms | against the anchor |\n|---|---|---|---|\n");
  std::printf("| anchor: TurboJPEG decode + encode of each photo | %.0f | %.1f | 1.00x |\n", anchorMs, anchorMs / kPhotos);
  std::printf("| import (%d added): read, orient, crop, scale, level + thumbnail, durable writes | %.0f | %.1f | %.2fx |\n",
              added, importMs, importMs / kPhotos, importMs / anchorMs);
  if (!frameMs.empty()) {
    long over = std::count_if(frameMs.begin(), frameMs.end(), [](double x) { return x > 8.3; });
    std::printf("| import in the game at 60 frames a second (%d added) | %.0f | %.1f | %.2fx |\n", inGameAdded, inGameMs,
                inGameMs / kPhotos, inGameMs / anchorMs);
    std::printf("\nFrames meanwhile (main menu, painted): %zu, p50 %.2f ms, p99 %.2f ms, max %.2f ms, over 8.3 ms: %ld\n",
                frameMs.size(), percentile(frameMs, 0.5), percentile(frameMs, 0.99),
                *std::max_element(frameMs.begin(), frameMs.end()), over);
    // The slowest frames and how much of each was the update (the import's bookkeeping) rather
    // than the painting: a frame slower than its parts was the core taken by something else.
    std::vector<size_t> order(frameMs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frameMs[a] > frameMs[b]; });
    std::printf("Slowest frames (frame: total / update ms):");
    for (size_t i = 0; i < std::min<size_t>(3, order.size()); ++i)
      std::printf(" %zu: %.2f / %.2f;", order[i], frameMs[order[i]], updateMs[order[i]]);
    std::printf("\n");
  } else {
    std::printf("\n(no full assets: the in-game run was left out; cmake --build build --target assets_full)\n");
  }
  return added == kPhotos ? 0 : 1;
}
