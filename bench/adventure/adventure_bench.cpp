// Adventure play figures: a level start (picture found, decoded, cropped, piece placed) against a bare
// TurboJPEG decode of the same file, and memory over 200 levels solved in a row, each piece dragged home.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "adventure/adventure_image_loader.h"
#include "adventure/adventure_piece_image_loader.h"
#include "app/game.h"
#include "content/level_files.h"
#include "content/startup_objects.h"
#include "platform/http/http_client.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/pixel_memory.h"
#include "platform/sdl/sdl_renderer.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// The full-size package when it is generated (make bench does it), else the small one.
std::string assetsDir() { return fs::is_directory(QM_ASSETS_FULL "/Season1") ? QM_ASSETS_FULL : QM_ASSETS_SMALL; }

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// kB from /proc/self/status.
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

using Clock = std::chrono::steady_clock;

// Where a timed level start goes: placing the level, the first update, the first paint (ms each).
struct StartParts {
  double place = 0, update = 0, paint = 0;
  int n = 0;
  void add(Clock::time_point t0, Clock::time_point t1, Clock::time_point t2, Clock::time_point t3) {
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    place += ms(t1 - t0);
    update += ms(t2 - t1);
    paint += ms(t3 - t2);
    ++n;
  }
  void report(benchmark::State& state) const {
    const double k = 1.0 / std::max(1, n);
    state.counters["place_ms"] = place * k;
    state.counters["update_ms"] = update * k;
    state.counters["paint_ms"] = paint * k;
  }
};

// Starts the peak anew where the kernel allows it; the caller reads VmHWM after.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A launch over its own data folder, offline, with levels 51…350 "downloaded": copies of the packaged
// pictures under the downloaded names, so every level decodes a full picture of its own file.
struct Launch {
  fs::path dir = fs::temp_directory_path() / ("qm-adventure-bench-" + std::to_string(::getpid()));
  std::unique_ptr<Game> game;

  Launch() {
    setLogToStderr(false);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<fs::path> adventure, pro;
    for (auto& f : fs::directory_iterator(fs::path(assetsDir()) / "Season1"))
      if (f.path().extension() == ".jpg") adventure.push_back(f.path());
    for (auto& f : fs::directory_iterator(fs::path(assetsDir()) / "Hardcore"))
      if (f.path().extension() == ".jpg") pro.push_back(f.path());
    std::sort(adventure.begin(), adventure.end());
    std::sort(pro.begin(), pro.end());
    for (int level = 51; level <= kAdventureLastLevel; ++level) {
      LevelFile lf = levelFileFor(level);
      const auto& from = lf.isHardcore ? pro : adventure;
      fs::copy_file(from[static_cast<size_t>(level) % from.size()], dir / lf.fileName);
    }
    resetGlobalState();
    resetContentStatics();
    GameOptions o;
    o.dataDir = dir.string();
    o.assetsDir = assetsDir();
    o.configPath = (dir / "none.json").string();
    game = std::make_unique<Game>(o);
    game->http().setOffline(true);
    // Far along the path, so every level played is a replay that walks on: no unlock windows between.
    game->prefs().setInt(keys::currentAdventureLevel, kAdventureLastLevel);
    game->prefs().setInt(keys::lastDownloadedClassicLevelNumber, kAdventureLastLevel);
    game->prefs().setInt(keys::hardcoreUnlockedInZenNumber, 35);
    game->prefs().save();
    game->start();
    frames(2);
  }
  ~Launch() {
    game.reset();
    fs::remove_all(dir);
  }
  Engine& engine() { return game->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->frame(1.0 / 60);
  }
  AdventurePieceImageLoader* piece() { return engine().findComponent<AdventurePieceImageLoader>(); }
  AdventureImageLoader* images() { return engine().findComponent<AdventureImageLoader>(); }

  // The piece lands, is dragged onto its true place, and the next level is set up.
  bool solveOne() {
    const int level = StaticFields::currentZenLevel;
    for (int i = 0; i < 300 && piece()->isMovingPuzzle; ++i) frames(1);
    Vec2 from = engine().find("Mask").screenCenter();
    Vec3 to = piece()->truePosition;
    engine().pointerPress(from.x, from.y);
    frames(1);
    engine().pointerMove(to.x, to.y);
    frames(24);
    engine().pointerRelease(to.x, to.y);
    frames(1);
    if (!piece()->isSolved) return false;
    for (int i = 0; i < 300 && StaticFields::currentZenLevel == level; ++i) frames(1);
    return StaticFields::currentZenLevel == level + 1 && piece()->canSkip;
  }
};

void BM_AdventureLevelStart(benchmark::State& state) {
  Launch l;
  StaticFields::currentZenLevel = 1;
  l.engine().loadScene("AdventureGameplayScreen");
  l.frames(2);
  AdventureImageLoader* images = l.images();
  int level = 1;
  for (auto _ : state) {
    // Two levels in turn, so every start decodes: the last picture has just been let go.
    level = level == 1 ? 2 : 1;
    StaticFields::currentZenLevel = level;
    images->SetNewImage();
    if (!l.piece()->canSkip) {
      state.SkipWithError("the level did not start");
      break;
    }
  }
  state.SetLabel(l.images()->inspect()["picture"].get<std::string>());
}

// The levels a timed start goes through, onwards as a player goes (each level prepares the next).
// Their pictures differ (a few files are three times the size of the others), so a run covers
// every one of them once, and its anchor decodes the same files.
constexpr int kStartedLevels = 40;

std::vector<std::vector<uint8_t>> startedLevelFiles(Engine& e) {
  std::vector<std::vector<uint8_t>> files;
  for (int level = 1; level <= kStartedLevels; ++level) {
    LevelFileLocation loc = locateLevelFile(level, e.assets(), e.appData());
    const FolderReader& folder = loc.inPackage ? static_cast<const FolderReader&>(e.assets()) : e.appData();
    files.push_back(readFile(folder.pathOf(loc.path)));
  }
  return files;
}

// A bare TurboJPEG decode into a fresh RGBA buffer; false when the file is not a JPEG.
bool bareDecode(tjhandle tj, const std::vector<uint8_t>& jpeg) {
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &w, &h, &sub, &cs) != 0) return false;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[static_cast<size_t>(w) * h * 4]);
  tjDecompress2(tj, jpeg.data(), jpeg.size(), pixels.get(), w, 0, h, TJPF_RGBA, TJFLAG_FASTDCT);
  benchmark::DoNotOptimize(pixels.get());
  return true;
}

// What the player waits for: from the level start until the first frame with the picture and the
// piece is painted. Unprepared: the picture made ready during the last level is let go first (time
// paused), so the start decodes and resamples on the main thread. Prepared: the worker is given the
// time a level takes (paused) and the start only takes its picture. After each start, paused, the
// same file is decoded bare: on a shared machine the ratio of the two, taken side by side, is steadier
// than that of two benchmarks run apart.
void levelStartToFirstFrame(benchmark::State& state, bool prepared) {
  Launch l;
  // The worker runs beside the timed start, not before its frame; its time is given while paused.
  l.engine().images().setWaitsEachFrame(false);
  StaticFields::currentZenLevel = 1;
  l.engine().loadScene("AdventureGameplayScreen");
  l.frames(2);
  FrameRenderer* renderer = l.game->renderer();
  renderer->drawFrame(l.engine());
  AdventureImageLoader* images = l.images();
  const std::vector<std::vector<uint8_t>> files = startedLevelFiles(l.engine());
  tjhandle tj = tjInitDecompress();
  int level = 1, ready = 0;
  double bareMs = 0;
  StartParts parts;
  for (auto _ : state) {
    state.PauseTiming();
    level = level % kStartedLevels + 1;
    LevelFileLocation loc = locateLevelFile(level, l.engine().assets(), l.engine().appData());
    if (prepared) {
      ready += l.engine().images().preparedAsset(loc.path);
    } else {
      l.engine().images().dropPrepared();
    }
    StaticFields::currentZenLevel = level;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    images->SetNewImage();
    const auto t1 = Clock::now();
    l.game->frame(1.0 / 60);
    const auto t2 = Clock::now();
    renderer->drawFrame(l.engine());
    parts.add(t0, t1, t2, Clock::now());
    state.PauseTiming();
    // Twice, the second timed: it finds the memory the first let go, as each decode of the
    // anchor's own loop finds its predecessor's.
    const bool decoded = bareDecode(tj, files[static_cast<size_t>(level - 1)]);
    const auto b0 = Clock::now();
    bareDecode(tj, files[static_cast<size_t>(level - 1)]);
    bareMs += std::chrono::duration<double, std::milli>(Clock::now() - b0).count();
    state.ResumeTiming();
    if (!l.piece()->canSkip || !decoded) {
      state.SkipWithError("the level did not start");
      break;
    }
  }
  tjDestroy(tj);
  state.counters["prepared"] = static_cast<double>(ready) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  if (const DrawStats* st = drawStatsOf(*renderer)) state.counters["shownCuts"] = static_cast<double>(st->shownCuts);
  parts.report(state);
  const double startMs = parts.place + parts.update + parts.paint;
  state.counters["bare_decode_ms"] = bareMs / std::max(1, parts.n);
  state.counters["vs_bare_decode"] = bareMs > 0 ? startMs / bareMs : 0;
}
void BM_LevelStartToFirstFrameUnprepared(benchmark::State& state) { levelStartToFirstFrame(state, false); }
void BM_LevelStartToFirstFramePrepared(benchmark::State& state) { levelStartToFirstFrame(state, true); }

// The same anchor on its own: the files the two above start, in their order.
void BM_BareTurboJpegDecodeOfTheStartedLevels(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> files;
  {
    Launch l;
    files = startedLevelFiles(l.engine());
  }
  tjhandle tj = tjInitDecompress();
  int level = 1;
  for (auto _ : state) {
    level = level % kStartedLevels + 1;
    if (!bareDecode(tj, files[static_cast<size_t>(level - 1)])) {
      state.SkipWithError("a level file did not decode");
      break;
    }
  }
  tjDestroy(tj);
  state.SetLabel(assetsDir() == QM_ASSETS_FULL ? "full-size pictures" : "small pictures (full not generated)");
}

void BM_BareTurboJpegDecode(benchmark::State& state) {
  std::vector<uint8_t> files[2] = {readFile(fs::path(assetsDir()) / "Season1/001_adventureLevel.jpg"),
                                   readFile(fs::path(assetsDir()) / "Season1/002_adventureLevel.jpg")};
  tjhandle tj = tjInitDecompress();
  int k = 0;
  for (auto _ : state) {
    if (!bareDecode(tj, files[k ^= 1])) {
      state.SkipWithError("a level file did not decode");
      break;
    }
  }
  tjDestroy(tj);
  state.SetLabel(assetsDir() == QM_ASSETS_FULL ? "full-size pictures" : "small pictures (full not generated)");
}

void BM_TwoHundredLevelsInARow(benchmark::State& state) {
  for (auto _ : state) {
    Launch l;
    StaticFields::currentZenLevel = 1;
    l.engine().loadScene("AdventureGameplayScreen");
    l.frames(2);
    resetPeak();
    resetMappedPixelPeak();
    long peak5 = 0, rss5 = 0;
    size_t cache5 = 0, pictures5 = 0, picturesPeak5 = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 1; n <= 200; ++n) {
      if (!l.solveOne()) {
        state.SkipWithError(("level " + std::to_string(StaticFields::currentZenLevel) + " was not solved").c_str());
        return;
      }
      if (n == 5) {
        peak5 = statusKb("VmHWM:");
        rss5 = statusKb("VmRSS:");
        cache5 = l.engine().images().bytes();
        pictures5 = mappedPixelBytes();
        picturesPeak5 = mappedPixelPeak();
      }
    }
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    long peak200 = statusKb("VmHWM:");
    state.counters["peak_after_5_MB"] = peak5 / 1024.0;
    state.counters["peak_after_200_MB"] = peak200 / 1024.0;
    state.counters["peak_ratio"] = peak5 > 0 ? static_cast<double>(peak200) / peak5 : 0;
    state.counters["rss_after_5_MB"] = rss5 / 1024.0;
    state.counters["rss_after_200_MB"] = statusKb("VmRSS:") / 1024.0;
    state.counters["images_after_5_MB"] = cache5 / 1048576.0;
    state.counters["images_after_200_MB"] = l.engine().images().bytes() / 1048576.0;
    // What the peak is made of: whole-picture blocks (held, prepared ahead and kept for reuse).
    state.counters["pictures_after_5_MB"] = pictures5 / 1048576.0;
    state.counters["pictures_after_200_MB"] = mappedPixelBytes() / 1048576.0;
    state.counters["pictures_peak_5_MB"] = picturesPeak5 / 1048576.0;
    state.counters["pictures_peak_200_MB"] = mappedPixelPeak() / 1048576.0;
    state.counters["wall_ms_per_level"] = sec * 1000 / 200;
    state.SetLabel("levels 1-201, " + std::string(assetsDir() == QM_ASSETS_FULL ? "full-size" : "small") + " pictures");
  }
}

}  // namespace

// The memory run goes first, while the process's peak is still its own.
BENCHMARK(BM_TwoHundredLevelsInARow)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LevelStartToFirstFrameUnprepared)->Unit(benchmark::kMillisecond)->Iterations(kStartedLevels);
BENCHMARK(BM_LevelStartToFirstFramePrepared)->Unit(benchmark::kMillisecond)->Iterations(kStartedLevels);
BENCHMARK(BM_BareTurboJpegDecodeOfTheStartedLevels)->Unit(benchmark::kMillisecond)->Iterations(kStartedLevels);
BENCHMARK(BM_BareTurboJpegDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AdventureLevelStart)->Unit(benchmark::kMillisecond)->MinTime(1.0);
