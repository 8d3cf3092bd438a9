#include "app/game.h"

#include <chrono>

#include "content/initial_loader.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/images.h"
#include "platform/pixel_memory.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/resample.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_services.h"
#include "platform/store/save_failure_notice.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "services/service_controllers.h"

namespace qm {

Game::Game(const GameOptions& opts)
    : headless_(opts.headless), drawFrames_(opts.drawFrames), frameObserver_(opts.frameObserver) {
  treatFileSizeLimitAsWriteError();
  AppDataFolder appData(opts.dataDir);
  setLogFile(opts.dataDir + "/quillmoor.log");
  std::string err;
  store_ = Store::open(opts.dataDir, &err);
  if (!store_) {
    ok_ = false;
    error_ = err;
    return;
  }
  appData.removeUnfinishedWrites();  // safe now: the store's lock says no other copy is writing here
  prefs_ = std::make_unique<Prefs>(*store_);
  http_ = std::make_unique<HttpClient>();
  engine_ = std::make_unique<Engine>(opts.screenW, opts.screenH, AssetFolder(opts.assetsDir), std::move(appData));
  engine_->setReferenceWidth(opts.referenceWidth);
  engine_->random().setSeed(opts.seed);
  engine_->setSettings(Settings::load(opts.configPath));
  engine_->setStore(store_.get());
  engine_->setHttp(http_.get());
  // Headless runs move time with their frames, and the driver may set it; the window keeps the machine's.
  if (opts.headless) engine_->setClock(std::make_unique<ManualClock>());
  engine_->images().setWaitsEachFrame(opts.headless);
  // Pictures decoded for their shown size need the scaler before the first scene loads; the
  // renderer that sets it comes only with the first painted frame.
  if (!opts.headless || opts.drawFrames) ImageCache::setScaler(&makeShownCopy);
  // Painted headless runs cost what the window costs, so only the others wait for video frames.
  engine_->waitForWorkers = opts.headless && !opts.drawFrames;
  engine_->frameHooks.push_back([h = http_.get()] { h->poll(); });
  PlatformServices::install(*engine_);
  SaveFailureNotice::install(*engine_);
  registerScenes(*engine_);
}

Game::~Game() {
  if (preloader_.joinable()) preloader_.join();
  if (framePages_.joinable()) framePages_.join();
  engine_.reset();  // controllers end before the store closes
  if (store_) store_->save();
}

namespace {
// The start-up's analytics calls reach the platform's events service of the engine running now.
void connectAppEvents() {
  auto events = []() -> EventsService* {
    Engine* e = currentEngine();
    PlatformServices* s = e ? PlatformServices::find(*e) : nullptr;
    return s ? &s->events() : nullptr;
  };
  AppEventsService& app = appEventsService();
  app.isInitialized = [events] { return events() && events()->isInitialized(); };
  app.reportAppActivation = [events] {
    if (EventsService* s = events()) s->reportAppActivation();
  };
  app.initialize = [events](std::function<void()> onComplete, std::function<void(bool)> onVisibilityChange) {
    if (EventsService* s = events()) s->initialize(std::move(onComplete), std::move(onVisibilityChange));
  };
}
}  // namespace

void Game::start() {
  if (started_) return;
  started_ = true;
  // Beside the first scene's build, on threads of their own (on a phone, other cores): the web
  // module the first frame's requests load, the fonts and the pages of the frame it paints. A
  // frame that comes first waits for the module and the fonts, or faults in its own pages.
  if (http_->reachable()) preloader_ = std::thread([] { HttpClient::preload(); });
  if (!headless_ || drawFrames_)
    framePages_ = std::thread([n = static_cast<size_t>(engine_->screenWidth()) * engine_->screenHeight() * 4] {
      readFontsAhead();
      faultInPixelMemory(n);
    });
  connectAppEvents();
  createServiceControllers(*engine_, false);
  // Pictures the first frame does not show (the menu's cards under the loading screen) are decoded
  // once it has been painted, in the idle time after it, not before it.
  engine_->images().holdBackground();
  engine_->loadScene(0);
}

bool Game::startAt(const std::string& scene) {
  start();
  frame(0);
  frame(0);
  StaticFields::currentZenLevel = prefs_->getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel);
  return engine_->loadScene(scene);
}

FrameRenderer* Game::renderer() {
  if (!renderer_ && engine_) {
    renderer_ = makeOffscreenRenderer(engine_->screenWidth(), engine_->screenHeight());
    if (renderer_) letFramesHold(*renderer_, true);  // painted as the window paints
  }
  return renderer_.get();
}

void Game::frame(double dtSec) {
  // Once the first frame is painted the held decodes go to the worker, before the frame and before
  // the wait below: without a window they are finished in the idle time, never beside a paint.
  ImageCache& images = engine_->images();
  if (engine_->frameCount() >= 1 && images.holdingBackground()) images.releaseBackground();
  // A run that went online after its start loads the web module off the frames too.
  if (engine_->frameCount() >= 1 && !preloader_.joinable() && http_->reachable())
    preloader_ = std::thread([] { HttpClient::preload(); });
  if (headless_) {
    http_->waitForInFlight();
    images.frameStarts();  // the idle time between frames, not counted in them
  }
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  engine_->step(dtSec);
  auto t1 = Clock::now();
  if (drawFrames_)
    if (FrameRenderer* r = renderer()) r->drawFrame(*engine_);
  if (frameObserver_) {
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    frameObserver_(*engine_, ms(t1 - t0), ms(Clock::now() - t1), drawFrames_ ? renderer_.get() : nullptr);
  }
}

}  // namespace qm
