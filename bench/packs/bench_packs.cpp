// A full-profile pack picture, read from the app data folder and decoded to a texture through the
// engine's image cache, from its raw ASTC 10x10 file against its JPEG file, in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "tools/artgen/encoders.h"
#include "tools/artgen/packs.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

struct Files {
  std::string dir;
  std::string jpeg, astc;
  bool ok = false;
  ~Files() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// Drawn and encoded as the generator does for the full content, so no generated tree is needed.
void make(Files& out) {
  out.dir = (fs::temp_directory_path() / ("qm-bench-packs-" + std::to_string(::getpid()))).string();
  fs::create_directories(out.dir);
  const auto profile = artgen::profileByName("full");
  const artgen::PackPlan pack = artgen::packCatalogue(*profile).at(1);
  const artgen::PictureSize size = artgen::packPictureSize(*profile);
  const artgen::RgbImage picture = artgen::renderPackPicture(pack, 2, 1, size);
  out.jpeg = pack.pictureName(2, false, size);
  out.astc = pack.pictureName(2, true, size);
  std::vector<uint8_t> jpeg, astc;
  std::string error;
  AppDataFolder folder(out.dir);
  out.ok = artgen::encodeJpeg(picture, profile->jpegQuality, jpeg, error) && artgen::encodeAstc10x10(picture, astc, error) &&
           folder.write(out.jpeg, jpeg) && folder.write(out.astc, astc);
  if (!out.ok) logLine("bench_packs: " + error);
}

const Files& files() {
  static Files f;
  static const bool made = (make(f), true);
  (void)made;
  return f;
}

// threads: how many threads one ASTC decode spreads over (0: as the game runs it, the cores up to
// the decoder's bound).
void load(benchmark::State& state, bool astc, int threads = 1) {
  setLogToStderr(false);
  setAstcDecodeThreads(threads);
  const Files& f = files();
  if (!f.ok) {
    state.SkipWithError("the picture could not be made");
    return;
  }
  AppDataFolder appData(f.dir);
  AssetFolder assets(f.dir);
  const std::string& name = astc ? f.astc : f.jpeg;
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh cache each time: every iteration reads the file and decodes it, as a level start does.
    ImageCache cache(assets, appData);
    TexturePtr t = cache.appData(name);
    if (!t) {
      state.SkipWithError("the picture did not decode");
      return;
    }
    bytes = fs::file_size(f.dir + "/" + name);
    benchmark::DoNotOptimize(t->rgba.data());
  }
  state.counters["file_kB"] = static_cast<double>(bytes) / 1024;
  if (astc) state.counters["threads"] = astcDecodeThreads();
  setAstcDecodeThreads(0);
}

void BM_PackPictureJpeg(benchmark::State& state) { load(state, false); }
void BM_PackPictureAstcOneThread(benchmark::State& state) { load(state, true, 1); }
void BM_PackPictureAstcAllCores(benchmark::State& state) { load(state, true, 0); }

BENCHMARK(BM_PackPictureJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackPictureAstcOneThread)->Unit(benchmark::kMillisecond);
// Wall time is what a level start waits; the processor time of the calling thread alone would flatter it.
BENCHMARK(BM_PackPictureAstcAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
