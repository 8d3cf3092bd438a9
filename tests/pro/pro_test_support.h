// Shared fixture of the pro screen tests: an engine on the small package assets with a fresh store,
// the service controllers, and the pro scene registered.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/store/store.h"
#include "pro/hardcore_gameplay_screen.h"
#include "services/service_controllers.h"
#include "state/global_state.h"
#include "state/prefs.h"

namespace qm::protest {

inline std::string scratchDir(const std::string& tag) {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("qm-pro-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct ProEngine {
  std::string dataDir = scratchDir("data");
  std::unique_ptr<Store> store;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<Engine> engine;

  explicit ProEngine(int w = 1080, int h = 2340) {
    setLogToStderr(false);
    resetGlobalState();
    std::string err;
    store = Store::open(dataDir, &err);
    prefs = std::make_unique<Prefs>(*store);
    engine = std::make_unique<Engine>(w, h, AssetFolder(QM_ASSETS_SMALL), AppDataFolder(dataDir));
    engine->setStore(store.get());
    engine->random().setSeed(7);
    PlatformServices::install(*engine);
    createServiceControllers(*engine);
    engine->registerScene({"MainMenu", 0, [](Element&) {}});
    registerProScenes(*engine);
  }
  ~ProEngine() {
    engine.reset();
    store.reset();
    std::filesystem::remove_all(dataDir);
    resetGlobalState();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step(1.0 / 60);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  // Steps until the condition holds; false when it did not within the bound.
  bool stepUntil(const std::function<bool()>& ready, double maxSec = 20) {
    for (int i = 0; i < static_cast<int>(maxSec * 60); ++i) {
      if (ready()) return true;
      engine->step(1.0 / 60);
    }
    return ready();
  }
  // A package file copied into the app data folder under another name, as a download would leave it.
  void download(const std::string& packagePath, const std::string& name) {
    std::filesystem::copy_file(std::string(QM_ASSETS_SMALL) + "/" + packagePath, dataDir + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
};

}  // namespace qm::protest
