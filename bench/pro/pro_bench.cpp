// Pro screen figures: a play frame with the piece waiting and a bonus on the board (update alone and
// with drawing), opening a level on a full-size picture, and building the pro level list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "board/piece_mover_drag_script.h"
#include "board/prepare_ahead.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/store/store.h"
#include "pro/bonuses_handler.h"
#include "pro/hardcore_gameplay_screen.h"
#include "pro/hardcore_image_loader.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_level_list.h"
#include "pro/pro_screen_pictures.h"
#include "services/service_controllers.h"
#include "state/global_state.h"
#ifdef QM_BENCH_DRAW
#include "platform/sdl/sdl_renderer.h"
#include "state/scenes.h"
#endif

using namespace qm;

namespace {

std::string assetsDir() {
  return std::filesystem::exists(std::string(QM_ASSETS_FULL) + "/Hardcore") ? QM_ASSETS_FULL : QM_ASSETS_SMALL;
}

struct ProBench {
  std::string dir = (std::filesystem::temp_directory_path() / ("qm-bench-pro-" + std::to_string(::getpid()))).string();
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> engine;
  ProBench() {
    setLogToStderr(false);
    resetGlobalState();
    std::filesystem::create_directories(dir);
    std::string err;
    store = Store::open(dir, &err);
    engine = std::make_unique<Engine>(1080, 2340, AssetFolder(assetsDir()), AppDataFolder(dir));
    engine->setStore(store.get());
    PlatformServices::install(*engine);
    createServiceControllers(*engine);
    engine->registerScene(kHardcoreGameplayScreen, buildHardcoreGameplayScreen);
    engine->registerScene({"Empty", 9, [](Element&) {}});
  }
  ~ProBench() {
    engine.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // The level opened and its first piece waiting, with a bonus beside it.
  bool openAndWait() {
    engine->loadScene("HardcoreGameplayScreen");
    auto* timer = engine->findComponent<HardcoreTimerHandler>();
    for (int i = 0; i < 600 && !(timer && timer->timerOn); ++i) {
      engine->step(1.0 / 60);
      timer = engine->findComponent<HardcoreTimerHandler>();
    }
    auto* bonuses = engine->findComponent<BonusesHandler>();
    for (int i = 0; i < 50 && bonuses->spawnedBonusesCount == 0; ++i) bonuses->TrySpawnBonus({});
    return timer && timer->timerOn;
  }
};

void BM_ProPlayFrameUpdate(benchmark::State& state) {
  ProBench b;
  if (!b.openAndWait()) {
    state.SkipWithError("the level did not start");
    return;
  }
  auto* timer = b.engine->findComponent<HardcoreTimerHandler>();
  for (auto _ : state) {
    b.engine->step(1.0 / 60);
    // The countdown must not run out while measuring.
    if (timer->timerValue < 5) timer->InitialTimerSetup();
  }
}
BENCHMARK(BM_ProPlayFrameUpdate)->Unit(benchmark::kMicrosecond);

#ifdef QM_BENCH_DRAW
void BM_ProPlayFrameUpdateAndDraw(benchmark::State& state) {
  ProBench b;
  auto renderer = makeOffscreenRenderer(1080, 2340);
  if (!renderer || !b.openAndWait()) {
    state.SkipWithError("no renderer or the level did not start");
    return;
  }
  auto* timer = b.engine->findComponent<HardcoreTimerHandler>();
  const DrawStats* stats = drawStatsOf(*renderer);
  uint64_t composes = stats ? stats->maskComposes : 0, resamples = stats ? stats->resamples : 0;
  for (auto _ : state) {
    b.engine->step(1.0 / 60);
    renderer->drawFrame(*b.engine);
    if (timer->timerValue < 5) timer->InitialTimerSetup();
  }
  if (stats) {
    state.counters["elements"] = stats->elementsDrawn;
    state.counters["maskComposes/frame"] =
        benchmark::Counter(static_cast<double>(stats->maskComposes - composes), benchmark::Counter::kAvgIterations);
    state.counters["resamples/frame"] =
        benchmark::Counter(static_cast<double>(stats->resamples - resamples), benchmark::Counter::kAvgIterations);
  }
}
BENCHMARK(BM_ProPlayFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond);
#endif

// Opening the screen to the first frame: build, read and decode the picture, cut the first piece.
void BM_ProLevelOpen(benchmark::State& state) {
  ProBench b;
  state.SetLabel(assetsDir() == QM_ASSETS_FULL ? "full-size picture" : "small picture");
  for (auto _ : state) {
    b.engine->loadScene("HardcoreGameplayScreen");
    b.engine->step(1.0 / 60);
    state.PauseTiming();
    // The next opening decodes the picture again, as a level opened later would.
    b.engine->loadScene("Empty");
    b.engine->releaseUnusedImages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProLevelOpen)->Unit(benchmark::kMillisecond);

#ifdef QM_BENCH_DRAW
// What the player waits for: from the level's start until the first frame with the picture and the
// piece is painted. Between openings every picture not in use is let go (the piece's shape stays:
// it is kept across screens). Unprepared: the start decodes the picture, the screen's build its
// interface, and the frame resamples on the main thread. Prepared: the picture made ready on the
// worker and the interface decoded on the idle worker (paused), as the menu does while it offers
// pro play, so the start only takes them. After each opening, paused, the picture's file is decoded
// bare (BM_DecodeLevelPicture's work): the ratio of the two taken side by side is steadier on a shared
// machine than that of two benchmarks run apart.
void proStartToFirstFrame(benchmark::State& state, bool prepared) {
  ProBench b;
  Engine& e = *b.engine;
  e.images().setWaitsEachFrame(false);  // the worker's time is given while paused
  auto renderer = makeOffscreenRenderer(1080, 2340);
  ProLevelFile file = proLevelPicture(1, false, false);
  std::string path = locateProLevelFile(file, e.assets(), e.appData());
  if (!renderer || path.empty()) {
    state.SkipWithError("no renderer or no level picture");
    return;
  }
  auto bytes = file.inPackage() ? e.assets().read(path) : e.appData().read(path);
  if (!bytes) {
    state.SkipWithError("the level picture cannot be read");
    return;
  }
  // Minor page faults of this thread: a side that faults fresh memory pays for first touching it.
  auto faults = [] {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_minflt);
  };
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  struct Opening {
    double build = 0, update = 0, paint = 0, start = 0, bare = 0, startFaults = 0, bareFaults = 0;
    void add(const Opening& o) {
      build += o.build, update += o.update, paint += o.paint, start += o.start, bare += o.bare;
      startFaults += o.startFaults, bareFaults += o.bareFaults;
    }
  };
  int ready = 0;
  auto letGo = [&] {
    e.loadScene("Empty");
    e.step(1.0 / 60);
    renderer->drawFrame(e);
    e.releaseUnusedImages();
    if (prepared) {
      preparePictureAhead(e, path, file.inPackage(), 1.05f);
      prepareProScreenPictures(e);
      ready += e.images().preparedAsset(path);
      e.images().waitForBackground();
    } else {
      e.images().dropPrepared();
    }
  };
  auto open = [&](Opening& o) {
    const double f0 = faults();
    const auto t0 = std::chrono::steady_clock::now();
    e.loadScene("HardcoreGameplayScreen");
    const auto tBuilt = std::chrono::steady_clock::now();
    e.step(1.0 / 60);
    const auto tUpdated = std::chrono::steady_clock::now();
    renderer->drawFrame(e);
    const auto t1 = std::chrono::steady_clock::now();
    o.startFaults = faults() - f0;
    o.build = ms(tBuilt - t0);
    o.update = ms(tUpdated - tBuilt);
    o.paint = ms(t1 - tUpdated);
    o.start = ms(t1 - t0);
  };
  // Twice, the second timed: it finds the memory the first let go, as each decode of
  // BM_DecodeLevelPicture's loop finds its predecessor's.
  auto decodeBare = [&](Opening& o) {
    benchmark::DoNotOptimize(decodeJpeg(bytes->data(), bytes->size()));
    const double f0 = faults();
    const auto b0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(decodeJpeg(bytes->data(), bytes->size()));
    o.bare = ms(std::chrono::steady_clock::now() - b0);
    o.bareFaults = faults() - f0;
  };
  // The process's first opening also opens the fonts and decodes the piece's shape, which every
  // later opening finds kept: counted apart, so each timed opening starts from the same state.
  Opening first;
  letGo();
  open(first);
  decodeBare(first);
  Opening sum;
  for (auto _ : state) {
    state.PauseTiming();
    letGo();
    state.ResumeTiming();
    Opening o;
    open(o);
    state.PauseTiming();
    decodeBare(o);
    sum.add(o);
    state.ResumeTiming();
    Element* piece = e.tryFind("ImagePiece");
    if (!e.find("BackgroundImage").sprite() || !piece || !piece->sprite()) {
      state.SkipWithError("the first frame has no picture or no piece");
      break;
    }
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["prepared"] = static_cast<double>(ready) / (n + 1);
  state.counters["build_ms"] = sum.build / n;
  state.counters["update_ms"] = sum.update / n;
  state.counters["paint_ms"] = sum.paint / n;
  state.counters["bare_decode_ms"] = sum.bare / n;
  state.counters["vs_bare_decode"] = sum.bare > 0 ? sum.start / sum.bare : 0;
  state.counters["start_faults"] = sum.startFaults / n;
  state.counters["bare_faults"] = sum.bareFaults / n;
  state.counters["first_ms"] = first.start;
  state.counters["first_vs_bare_decode"] = first.bare > 0 ? first.start / first.bare : 0;
  state.SetLabel(assetsDir() == QM_ASSETS_FULL ? "full-size picture" : "small picture");
}
void BM_ProLevelStartToFirstFrameUnprepared(benchmark::State& state) { proStartToFirstFrame(state, false); }
void BM_ProLevelStartToFirstFramePrepared(benchmark::State& state) { proStartToFirstFrame(state, true); }
BENCHMARK(BM_ProLevelStartToFirstFrameUnprepared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProLevelStartToFirstFramePrepared)->Unit(benchmark::kMillisecond);
#endif

// The placing part of a level start, picture chosen to piece placed: reading and decoding the picture,
// the crop and the cut, on the open screen. No frame is drawn, so this is narrower than a level start.
void BM_ProLevelStart(benchmark::State& state) {
  ProBench b;
  state.SetLabel(assetsDir() == QM_ASSETS_FULL ? "full-size picture" : "small picture");
  b.engine->loadScene("HardcoreGameplayScreen");
  b.engine->step(1.0 / 60);
  Engine& e = *b.engine;
  auto* loader = e.findComponent<HardcoreImageLoader>();
  auto* piece = e.findComponent<HardcorePieceImageLoader>();
  for (auto _ : state) {
    state.PauseTiming();
    // Nothing holds the picture any more, so the start decodes it afresh.
    piece->stopAllSequences();
    piece->basic1Texture.reset();
    piece->element().setSprite(nullptr);
    e.find("BackgroundImage").setSprite(nullptr);
    e.releaseUnusedImages();
    loader->currentImagesSolvesNumber = 1;
    state.ResumeTiming();
    loader->SetNewImage();
  }
}
BENCHMARK(BM_ProLevelStart)->Unit(benchmark::kMillisecond);

// The floor for the two above: decoding the same picture and nothing else.
void BM_DecodeLevelPicture(benchmark::State& state) {
  AssetFolder assets(assetsDir());
  auto bytes = assets.read(assets.findInFolder("Hardcore/", "001_hardcoreLevel.jpg"));
  if (!bytes) {
    state.SkipWithError("no level picture");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(decodeJpeg(bytes->data(), bytes->size()));
}
BENCHMARK(BM_DecodeLevelPicture)->Unit(benchmark::kMillisecond);

void BM_ProLevelList(benchmark::State& state) {
  // 35 levels from adventure play and 43 from gifts, interleaved.
  std::vector<int> positions, order;
  for (int k = 0; k < 43; ++k) {
    positions.push_back(2 + k * 78 / 43);
    order.push_back(43 - k);
  }
  for (auto _ : state) benchmark::DoNotOptimize(buildHardcoreLevelList(78, positions, order, true));
}
BENCHMARK(BM_ProLevelList)->Unit(benchmark::kMicrosecond);

}  // namespace
