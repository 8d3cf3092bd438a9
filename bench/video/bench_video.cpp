// A 540×540 preview at 30 frames a second on a 60 Hz frame loop: what the main thread pays per frame
// while the worker decodes, against a memcpy of one frame (the anchor) in the same run, and what
// decoding a frame on the main thread would cost instead.
//
// The loop is paced at 60 Hz in real time, as on a phone, so the worker has the time it would have;
// only the engine's step is timed. The window's mode: a frame never waits for the decoder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine.h"
#include "platform/video_decoder.h"
#include "platform/video_player.h"
#include "tools/artgen/pictures.h"
#include "tools/artgen/video.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 540;
constexpr size_t kFrameBytes = size_t{kSide} * kSide * 4;

const std::string& previewPath() {
  static const std::string path = [] {
    fs::path dir = fs::temp_directory_path() / ("qm-bench-video-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    artgen::PictureLayout layout;
    layout.style = artgen::Style::Terrain;
    layout.seed = 7;
    layout.size = {kSide * 3 / 2, kSide * 3 / 2};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!artgen::encodePanPreview(artgen::renderPicture(layout), kSide, 3.0, bytes, error)) {
      std::fprintf(stderr, "bench_video: %s\n", error.c_str());
      std::exit(1);
    }
    std::ofstream(dir / "preview.mp4", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / "preview.mp4").string();
  }();
  return path;
}

double gMainThreadMs = 0, gMainThreadMaxMs = 0, gMemcpyMs = 0, gDecodeMs = 0;

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> src(kFrameBytes, 7), dst(kFrameBytes);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  gMemcpyMs = state.iterations() ? ms / static_cast<double>(state.iterations()) : 0;
}

void BM_MainThreadPerFrame(benchmark::State& state) {
  const std::string path = previewPath();
  const std::string dir = fs::path(path).parent_path().string();
  Engine engine(1080, 2340, AssetFolder(dir), AppDataFolder(dir));
  engine.registerScene({"Bench", 0, [](Element&) {}});
  engine.loadScene("Bench");
  auto& player = engine.sceneRoot()->addChild("Surface").addComponent<VideoPlayer>();
  player.url = path;
  player.prepare();
  player.play();
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(16667);
  // Until the first frame shows, so the figure is the steady cost of playing.
  for (int i = 0; i < 600 && player.frame() == 0; ++i) {
    engine.step(1.0 / 60);
    std::this_thread::sleep_for(period);
  }
  double sumMs = 0, maxMs = 0;
  int64_t frames = 0;
  const int64_t firstShown = player.frame();
  auto next = Clock::now();
  for (auto _ : state) {
    next += period;
    std::this_thread::sleep_until(next);
    auto t0 = Clock::now();
    engine.step(1.0 / 60);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    state.SetIterationTime(ms / 1000);
    sumMs += ms;
    maxMs = std::max(maxMs, ms);
    ++frames;
  }
  gMainThreadMs = frames ? sumMs / frames : 0;
  gMainThreadMaxMs = maxMs;
  state.counters["videoFramesShown"] = static_cast<double>(player.frame() - firstShown);
  state.counters["maxMs"] = maxMs;
}

void BM_DecodeOnTheMainThread(benchmark::State& state) {
  std::string error;
  auto decoder = VideoDecoder::open(previewPath(), &error);
  if (!decoder) {
    state.SkipWithError(error.c_str());
    return;
  }
  PixelBuffer rgba;
  double sumMs = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!decoder->next(rgba, &error)) state.SkipWithError(error.c_str());
    sumMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  gDecodeMs = n ? sumMs / n : 0;
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
// Four seconds of frames: 240 engine frames, 120 video frames.
BENCHMARK(BM_MainThreadPerFrame)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOnTheMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(fs::path(previewPath()).parent_path(), ec);
  if (gMemcpyMs > 0)
    std::printf(
        "video 540x540 at 30 fps: main thread %.4f ms a frame (max %.3f ms; target < 0.5 ms) = %.2fx a memcpy of "
        "the frame (%.4f ms); decoding on the main thread instead: %.3f ms a video frame (%.1fx)\n",
        gMainThreadMs, gMainThreadMaxMs, gMainThreadMs / gMemcpyMs, gMemcpyMs, gDecodeMs, gDecodeMs / gMemcpyMs);
  return 0;
}
