// The running game: engine, progress store, HTTP and the registered screens, for the window and the driver.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/renderer.h"

namespace qm {

class Store;
class Prefs;
class HttpClient;

struct GameOptions {
  std::string dataDir;
  std::string assetsDir;
  std::string configPath;
  uint64_t seed = 1;
  int screenW = 1080, screenH = 2340;
  float referenceWidth = 1080;
  bool headless = true;
  // Headless: paint every frame as the window does, so a script costs what the same play costs.
  bool drawFrames = false;
  // Called after every frame with what its update and its painting took (benchmarks); the
  // renderer is null when frames are not painted.
  std::function<void(Engine&, double updateMs, double drawMs, const FrameRenderer*)> frameObserver;
};

class Game {
 public:
  explicit Game(const GameOptions& opts);
  ~Game();
  // False when the game cannot run (another process holds the app data folder); see error().
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  Engine& engine() { return *engine_; }
  Prefs& prefs() { return *prefs_; }
  HttpClient& http() { return *http_; }
  // The off-screen renderer, made on first use so runs without screenshots pay nothing for it.
  FrameRenderer* renderer();
  void setRenderer(std::unique_ptr<FrameRenderer> r) { renderer_ = std::move(r); }

  // Opens the first scene (number 0) with start-up.
  void start();
  // A start that opens this screen instead of staying on the menu: the menu comes first for two
  // frames, so start-up runs as in a normal launch (the stored state copied into the globals, the
  // content loader started), and the adventure level is the stored one, as the menu's play sets it.
  // False when there is no such screen.
  bool startAt(const std::string& scene);
  bool started() const { return started_; }
  // One frame. Headless frames first wait for web requests in flight, so a run does not depend on
  // the network's speed.
  void frame(double dtSec);

 private:
  bool ok_ = true;
  std::string error_;
  bool headless_;
  bool drawFrames_;
  std::function<void(Engine&, double, double, const FrameRenderer*)> frameObserver_;
  bool started_ = false;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::thread preloader_;   // loads the web-request module beside the first scene's build
  std::thread framePages_;  // faults in the first painted frame's pages meanwhile
};

// Every screen of the game, by name and number.
void registerScenes(Engine& engine);

}  // namespace qm
