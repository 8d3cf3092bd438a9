// Shared fixture pieces for the board tests: a scratch folder, a store and an engine on it.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/prefs.h"

namespace qm::testing {

inline std::string scratchDir(const std::string& tag) {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("qm-board-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline void touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

// A picture with a different colour in every pixel, so a sprite rectangle can be checked by content.
inline TexturePtr syntheticPicture(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->name = "synthetic.jpg";
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  return t;
}

struct EngineWithStore {
  std::string dataDir;
  std::unique_ptr<Store> store;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<Engine> engine;

  explicit EngineWithStore(const std::string& assetsDir, int w = 1080, int h = 2340, const std::string& data = {}) {
    setLogToStderr(false);
    resetGlobalState();
    dataDir = data.empty() ? scratchDir("data") : data;
    std::string err;
    store = Store::open(dataDir, &err);
    prefs = std::make_unique<Prefs>(*store);
    engine = std::make_unique<Engine>(w, h, AssetFolder(assetsDir), AppDataFolder(dataDir));
    engine->setStore(store.get());
  }
  ~EngineWithStore() {
    engine.reset();
    prefs.reset();
    store.reset();
    std::filesystem::remove_all(dataDir);
    resetGlobalState();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step(1.0 / 60);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

}  // namespace qm::testing
