// Level start on a full-size picture (file read, decode, window, cut, placement) against a bare
// TurboJPEG decode of the same file.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "board/image_loader.h"
#include "classic/game_screen.h"
#include "classic/zen_textures_loader.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/jpeg_part.h"
#include "platform/log.h"
#include "platform/sdl/resample.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/scenes.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// Times the stages of showing a large level picture, alone and together, on one JPEG held by a
// shared fixture. The fixture takes a generated full-size picture if it finds one, else makes its
// own, and builds a small engine with its own assets and data folders around it. Some benchmarks
// go through the engine's scene and image cache, while others work on the JPEG bytes in memory and
// so leave out the file read. The window benchmarks share one source rectangle and target size,
// which makes their times comparable. Labels tell which picture was used.
std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A 2048×3072 4:2:0 picture with enough detail that the decoder does real work.
std::vector<uint8_t> syntheticFullPicture() {
  const int w = 2048, h = 3072;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  // The fixed seed gives the same noise, and so the same picture, on each run.
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top five bits of the seed give noise from 0 to 31.
      uint8_t noise = static_cast<uint8_t>(seed >> 27);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.013) + noise);
      p[1] = static_cast<uint8_t>(128 + 90 * std::cos(y * 0.009 + x * 0.004));
      p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
    }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, TJFLAG_FASTDCT);
  // TurboJPEG allocated the output, as out was null on entry; the bytes are copied before tjFree
  // gives that buffer back.
  std::vector<uint8_t> jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

// Building it needs a fixed order: folders and files first, then the store, then the engine that
// reads them, and last the scene whose picture list is replaced.
struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("qm-board-bench-" + std::to_string(::getpid()));
  std::vector<uint8_t> jpeg;
  std::string source;
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> engine;

  Fixture() {
    setLogToStderr(false);
    fs::remove_all(dir);
    fs::create_directories(dir / "assets/Season1");
    fs::create_directories(dir / "assets/Helpers");
    fs::create_directories(dir / "data");
    fs::path full = QM_ASSETS_FULL "/Season1";
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // synthetic picture steps in below.
    for (auto& f : fs::directory_iterator(full, ec))
      if (f.path().filename().string().find("s1l1p1.jpg") != std::string::npos) {
        jpeg = readFile(f.path());
        source = f.path().string();
      }
    if (jpeg.empty()) {
      jpeg = syntheticFullPicture();
      source = "synthetic 2048x3072";
    }
    // Two copies, served in turn, so every level start decodes: the previous picture is released.
    for (const char* name : {"benchs1l1p1.jpg", "benchs1l1p2.jpg"})
      std::ofstream(dir / "assets/Season1" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    fs::copy_file(QM_ASSETS_SMALL "/Helpers/BasicMask.png", dir / "assets/Helpers/BasicMask.png", ec);
    std::string err;
    store = Store::open((dir / "data").string(), &err);
    engine = std::make_unique<Engine>(1080, 2340, AssetFolder((dir / "assets").string()),
                                      AppDataFolder((dir / "data").string()));
    // The engine gets a bare pointer and the fixture keeps ownership, so the store has to outlive
    // the engine.
    engine->setStore(store.get());
    engine->registerScene(kGameScreen, buildGameScreen);
    engine->loadScene(kGameScreen.name);
    engine->step(1.0 / 60);
    auto* pool = engine->find("ZenTexturesLoader").getComponent<ZenTexturesLoader>();
    // The patterns match the two copies written above: "*s1l1p1.jpg" finds benchs1l1p1.jpg. They
    // are set after the scene is loaded and stepped, since the component exists only then.
    pool->imagesFilenames = {"*s1l1p1.jpg", "*s1l1p2.jpg"};
    pool->currentIndex = 0;
  }
  ~Fixture() {
    // The engine goes before the store it points to, and the folder last, once both are closed.
    engine.reset();
    store.reset();
    fs::remove_all(dir);
  }
};

// Built on first use and kept until exit. The library may call a benchmark several times to reach
// its minimum time, and each call asks for the fixture before its timed loop, so set-up stays out
// of the figures.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_LevelStartFullPicture(benchmark::State& state) {
  Fixture& f = fixture();
  auto* pool = f.engine->find("ZenTexturesLoader").getComponent<ZenTexturesLoader>();
  auto* loader = f.engine->find("BackCanvas").getComponent<ImageLoader>();
  for (auto _ : state) {
    TexturePtr t = pool->GetNextTexture();
    if (!t) {
      state.SkipWithError("picture did not load");
      break;
    }
    loader->SetBackgroundImage(t);
    benchmark::DoNotOptimize(t);
    // Drops the local reference, so that this benchmark does not itself keep the picture alive
    // into the next round.
    t.reset();
  }
  state.SetLabel(f.source);
}

void BM_BareTurboJpegDecode(benchmark::State& state) {
  Fixture& f = fixture();
  tjhandle tj = tjInitDecompress();
  for (auto _ : state) {
    int w = 0, h = 0, sub = 0, cs = 0;
    tjDecompressHeader3(tj, f.jpeg.data(), f.jpeg.size(), &w, &h, &sub, &cs);
    // new without an initialiser leaves the pixels unset, so no clearing is added to the decode. A
    // 2048×3072 picture takes 2048 × 3072 × 4 = 25165824 bytes.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[static_cast<size_t>(w) * h * 4]);
    // A pitch of 0 means rows packed without gaps, w × 4 bytes each, which is how the buffer is
    // sized.
    tjDecompress2(tj, f.jpeg.data(), f.jpeg.size(), pixels.get(), w, 0, h, TJPF_RGBA, TJFLAG_FASTDCT);
    benchmark::DoNotOptimize(pixels.get());
  }
  tjDestroy(tj);
  state.SetLabel(f.source);
}

// The window a 1080×2340 screen shows of a 2048×3072 picture, drawn at 1.05 times the screen: the
// picture's columns 315–1733, every row, at 1134×2457.
constexpr Rect kWindow{315, 0, 1418, 3072};
// Both sides shrink by nearly the same factor, 1134 / 1418 and 2457 / 3072 both being about 0.80,
// so the picture keeps its shape.
constexpr int kWindowW = 1134, kWindowH = 2457;

// Only the window's columns decoded, row by row, nothing resampled.
void BM_WindowColumnsDecoded(benchmark::State& state) {
  Fixture& f = fixture();
  // The bytes are copied into shared ownership once, before the loop, so the copy is not timed.
  auto jpeg = std::make_shared<const Bytes>(f.jpeg.begin(), f.jpeg.end());
  // The end column is 315 + 1418 = 1733.
  const int x0 = static_cast<int>(kWindow.x), x1 = static_cast<int>(kWindow.x + kWindow.w);
  for (auto _ : state) {
    std::unique_ptr<PictureRows> rows = readJpegPart(jpeg, x0, x1, 0, 3072, 1);
    // Rows are asked for from top to bottom; a null reader ends this loop before its first row.
    for (int y = 0; rows && y < 3072; ++y) benchmark::DoNotOptimize(rows->row(y));
  }
  state.SetLabel(f.source);
}

// The level's first paint of an unprepared picture: the window decoded and resampled row by row
// into its shown copy (makeShownPart), against the same from a whole decode (decode, then
// resampleRegion of the window).
void BM_WindowDecodedAndResampled(benchmark::State& state) {
  Fixture& f = fixture();
  ImageCache& images = f.engine->images();
  int k = 0;
  for (auto _ : state) {
    // k flips between 1 and 0, so the two copies take turns, beginning with benchs1l1p1.jpg.
    TexturePtr t = images.assetWhenDrawn((k ^= 1) ? "Season1/benchs1l1p1.jpg" : "Season1/benchs1l1p2.jpg");
    if (!t || !makeShownPart(*t, kWindow, kWindowW, kWindowH)) {
      state.SkipWithError("no part was made");
      break;
    }
    benchmark::DoNotOptimize(t->shown->rgba.data());
    state.PauseTiming();
    // The local reference goes first, or the picture would still be in use when the cache lets
    // unused ones go. Both steps run while the clock is paused.
    t.reset();
    images.releaseUnused();
    state.ResumeTiming();
  }
  state.SetLabel(f.source);
}

void BM_WholeDecodeThenWindowResampled(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Decodes from memory on each round, and freeing the whole picture and the result is timed as
    // well.
    TexturePtr t = decodeJpeg(f.jpeg.data(), f.jpeg.size());
    Resampled r = resampleRegion(*t, kWindow, kWindowW, kWindowH);
    benchmark::DoNotOptimize(r.rgba.data());
  }
  state.SetLabel(f.source);
}

// The resampling alone: the window of a picture decoded beforehand resampled to the shown size.
void BM_WindowResampledAlone(benchmark::State& state) {
  Fixture& f = fixture();
  // Decoded before the loop, so only the resampling is timed.
  TexturePtr t = decodeJpeg(f.jpeg.data(), f.jpeg.size());
  for (auto _ : state) {
    Resampled r = resampleRegion(*t, kWindow, kWindowW, kWindowH);
    benchmark::DoNotOptimize(r.rgba.data());
  }
  state.SetLabel(f.source);
}

}  // namespace

// Benchmarks run in the order they are registered, so this one also triggers the building of the
// fixture, ahead of its own timed loop.
BENCHMARK(BM_WindowResampledAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowColumnsDecoded)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowDecodedAndResampled)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeDecodeThenWindowResampled)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareTurboJpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LevelStartFullPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
