// In-process start (the process is already running; the whole-process cold start is bench_startup) to the first main-menu frame (store, engine, screens, menu pictures, first draw) with the
// full assets, and one steady frame of the menu.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game.h"
#include "content/startup_objects.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/sdl/sdl_renderer.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// Measures the menu in two ways: a whole start in a fresh data folder up to the first drawn frame,
// and repeated frames once the menu is up. Both first let a short-lived Game write the player's
// progress into the folder, then reset the process-wide state so that the measured Game has to
// read it back from there.
GameOptions options(const std::string& dataDir) {
  GameOptions o;
  o.dataDir = dataDir;
  o.assetsDir = QM_ASSETS_FULL;
  // Nothing here creates this file, so settings on the machine cannot alter the result.
  o.configPath = dataDir + "/no-settings.json";
  return o;
}

std::string freshDataDir() {
  static int n = 0;
  // The process id separates parallel runs and the counter separates calls within one run.
  fs::path p = fs::temp_directory_path() / ("qm-menu-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

bool haveFullAssets(benchmark::State& state) {
  if (fs::exists(fs::path(QM_ASSETS_FULL) / "Season1")) return true;
  state.SkipWithError("full assets not generated (cmake --build build --target assets_full)");
  return false;
}

// A returning player past the tutorial, so the first scene stays on the menu.
void prepare(const std::string& dir) {
  resetGlobalState();
  resetContentStatics();
  // This Game is destroyed on return, before the measured one opens the same folder.
  Game g(options(dir));
  g.prefs().setInt(keys::onboardingProgress, 1);
  g.prefs().setInt(keys::currentAdventureLevel, 12);
  g.prefs().save();
}

void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
  if (!haveFullAssets(state)) return;
  setLogToStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = freshDataDir();
    prepare(dir);
    // Running prepare() may have touched the global state again, so it is reset a second time,
    // still untimed.
    resetGlobalState();
    resetContentStatics();
    state.ResumeTiming();
    {
      Game game(options(dir));
      // Set before start() so that network delays stay out of the figure.
      game.http().setOffline(true);
      game.start();
      game.frame(1.0 / 60);
      game.renderer()->drawFrame(game.engine());
      // Pausing inside the scope keeps the Game's destructor out of the timing, and the folder is
      // removed only after that.
      state.PauseTiming();
    }
    fs::remove_all(dir);
    state.ResumeTiming();
  }
}
// The count is fixed because each iteration also carries costly untimed preparation.
BENCHMARK(BM_ColdStartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuFrame(benchmark::State& state) {
  if (!haveFullAssets(state)) return;
  setLogToStderr(false);
  std::string dir = freshDataDir();
  prepare(dir);
  resetGlobalState();
  resetContentStatics();
  {
    Game game(options(dir));
    game.http().setOffline(true);
    game.start();
    // 400 frames at 1/60 s advance the game by about 6.7 seconds.
    for (int i = 0; i < 400; ++i) game.frame(1.0 / 60);  // past the loading screen
    const DrawStats* stats = drawStatsOf(*game.renderer());
    // Drawn once before the counts are saved, so work done only by the first draw is left out of
    // the differences below.
    game.renderer()->drawFrame(game.engine());
    uint64_t composes = stats ? stats->maskComposes : 0, resamples = stats ? stats->resamples : 0;
    for (auto _ : state) {
      game.frame(1.0 / 60);
      game.renderer()->drawFrame(game.engine());
    }
    if (stats) {
      // These two are totals over all iterations, while elements is the value the renderer last
      // held.
      state.counters["maskComposes"] = static_cast<double>(stats->maskComposes - composes);
      state.counters["resamples"] = static_cast<double>(stats->resamples - resamples);
      state.counters["elements"] = stats->elementsDrawn;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
