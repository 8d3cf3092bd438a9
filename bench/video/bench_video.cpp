// A 540×540 preview at 30 frames a second on a 60 Hz frame loop: what the main thread pays per frame
// while the worker decodes, against a memcpy of one frame (the anchor) in the same run, and what
// decoding a frame on the main thread would cost instead.
//
// The loop is paced at 60 Hz in real time, as on a phone, so the workers have the time they would
// have; only the engine's step is timed, in the main thread's own CPU time: make bench pins every
// program to one core, where the workers' decoding would otherwise be counted as the main thread's
// while it is preempted (on a phone they run on other cores). The window's mode: a frame never
// waits for the decoder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <time.h>
#include <tuple>

#include "platform/engine.h"
#include "platform/video_decoder.h"
#include "platform/video_player.h"
#include "tools/artgen/pictures.h"
#include "tools/artgen/video.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kSide = 540;
constexpr size_t kFrameBytes = size_t{kSide} * kSide * 4;

fs::path benchDir() { return fs::temp_directory_path() / ("qm-bench-video-" + std::to_string(::getpid())); }

// A preview as the generator makes them, side × side, three seconds.
std::string makePreview(int side) {
  const fs::path dir = benchDir();
  fs::create_directories(dir);
  artgen::PictureLayout layout;
  layout.style = artgen::Style::Terrain;
  layout.seed = 7;
  layout.size = {side * 3 / 2, side * 3 / 2};
  std::vector<uint8_t> bytes;
  std::string error;
  if (!artgen::encodePanPreview(artgen::renderPicture(layout), side, 3.0, bytes, error)) {
    std::fprintf(stderr, "bench_video: %s\n", error.c_str());
    std::exit(1);
  }
  const fs::path path = dir / ("preview" + std::to_string(side) + ".mp4");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

const std::string& previewPath() {
  static const std::string path = makePreview(kSide);
  return path;
}

double gMainThreadMs = 0, gMainThreadMaxMs = 0, gMemcpyMs = 0, gDecodeMs = 0, gCatalogueMs = 0, gCatalogueMaxMs = 0;

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> src(kFrameBytes, 7), dst(kFrameBytes);
  const double t0 = threadCpuMs();
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  const double ms = threadCpuMs() - t0;
  gMemcpyMs = state.iterations() ? ms / static_cast<double>(state.iterations()) : 0;
}

// Paced 60 Hz frames of an engine whose scene plays the given files, each on its own surface;
// only the steps are timed. Returns the mean and the longest step in ms.
std::pair<double, double> playPaced(benchmark::State& state, const std::vector<std::string>& files) {
  Engine engine(1080, 2340, AssetFolder(benchDir().string()), AppDataFolder(benchDir().string()));
  engine.registerScene({"Bench", 0, [](Element&) {}});
  engine.loadScene("Bench");
  std::vector<VideoPlayer*> players;
  for (size_t i = 0; i < files.size(); ++i) {
    auto& player = engine.sceneRoot()->addChild("Surface" + std::to_string(i)).addComponent<VideoPlayer>();
    player.url = files[i];
    player.prepare();
    player.play();
    players.push_back(&player);
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(16667);
  // Until every first frame shows, so the figure is the steady cost of playing.
  auto allShown = [&] {
    for (VideoPlayer* p : players)
      if (p->frame() == 0) return false;
    return true;
  };
  for (int i = 0; i < 600 && !allShown(); ++i) {
    engine.step(1.0 / 60);
    std::this_thread::sleep_for(period);
  }
  const int64_t firstShown = players[0]->frame();
  double sumMs = 0, maxMs = 0;
  int64_t frames = 0;
  auto next = Clock::now();
  for (auto _ : state) {
    next += period;
    std::this_thread::sleep_until(next);
    const double t0 = threadCpuMs();
    engine.step(1.0 / 60);
    const double ms = threadCpuMs() - t0;
    state.SetIterationTime(ms / 1000);
    sumMs += ms;
    maxMs = std::max(maxMs, ms);
    ++frames;
  }
  state.counters["videoFramesShown"] = static_cast<double>(players[0]->frame() - firstShown);
  state.counters["maxMs"] = maxMs;
  return {frames ? sumMs / frames : 0, maxMs};
}

void BM_MainThreadPerFrame(benchmark::State& state) {
  std::tie(gMainThreadMs, gMainThreadMaxMs) = playPaced(state, {previewPath()});
}

// The pack selection window at its fullest: ten small previews on the cells and the big one behind
// the details window, all playing at once.
void BM_CatalogueOfPreviews(benchmark::State& state) {
  std::vector<std::string> files(10, makePreview(kSide / 2));
  files.push_back(previewPath());
  std::tie(gCatalogueMs, gCatalogueMaxMs) = playPaced(state, files);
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
    const double t0 = threadCpuMs();
    if (!decoder->next(rgba, &error)) state.SkipWithError(error.c_str());
    sumMs += threadCpuMs() - t0;
    ++n;
  }
  gDecodeMs = n ? sumMs / n : 0;
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
// Four seconds of frames: 240 engine frames, 120 video frames.
BENCHMARK(BM_MainThreadPerFrame)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatalogueOfPreviews)->UseManualTime()->Iterations(240)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOnTheMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(benchDir(), ec);
  if (gMemcpyMs > 0)
    std::printf(
        "video 540x540 at 30 fps: main thread CPU %.4f ms a frame (max %.3f ms; target < 0.5 ms) = %.2fx a memcpy of "
        "the frame (%.4f ms); decoding on the main thread instead: %.3f ms a video frame (%.1fx)\n",
        gMainThreadMs, gMainThreadMaxMs, gMainThreadMs / gMemcpyMs, gMemcpyMs, gDecodeMs, gDecodeMs / gMemcpyMs);
  if (gMemcpyMs > 0 && gCatalogueMs > 0)
    std::printf("ten 270x270 previews and one 540x540 at once: main thread CPU %.4f ms a frame (max %.3f ms) = %.2fx\n",
                gCatalogueMs, gCatalogueMaxMs, gCatalogueMs / gMemcpyMs);
  return 0;
}
