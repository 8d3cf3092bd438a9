// The screen tests' fixture kit: a scratch folder, a fresh store and a headless engine on it, stepped
// by simulated frames. The board, pro and other screen suites build their fixtures from it.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/prefs.h"

namespace qm::testkit {

// Scratch folders go when the test process ends, so test runs leave nothing behind in the temp folder.
struct ScratchFolders {
  std::vector<std::filesystem::path> made;
  ~ScratchFolders() {
    for (auto& p : made) {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  }
};

inline ScratchFolders& scratchFolders() {
  static ScratchFolders folders;
  return folders;
}

// A fresh, empty folder under the system temp folder, unique to this process and call.
inline std::string scratchDir(const std::string& tag) {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("qm-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  scratchFolders().made.push_back(dir);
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

// A pack picture as a download records it: the whole entry as its address, with the file name from
// character 34 on, so the pool finds it under `file`.
inline std::string packPictureEntry(const std::string& file) { return "aut|" + std::string(30, 'u') + file; }
inline ImageModelPtr packPicture(const std::string& file, const std::string& packId) {
  return std::make_shared<ImageModel>(file, packPictureEntry(file), 1, 1, "aut", packId, false, "");
}
inline PackPtr packWithPictures(const std::string& id, const std::vector<std::string>& files) {
  auto p = std::make_shared<Pack>(id, "pack " + id, "");
  for (const auto& f : files) p->imagesIds.push_back(packPictureEntry(f));
  return p;
}

// The global state starts at its start values and is put back at the end, as in a new run.
struct ScreenEngine {
  std::string assetsDir;
  std::string dataDir;
  std::unique_ptr<Store> store;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<Engine> engine;

  explicit ScreenEngine(const std::string& assets, int w = 1080, int h = 2340, const std::string& data = {})
      : assetsDir(assets) {
    setLogToStderr(false);
    resetGlobalState();
    dataDir = data.empty() ? scratchDir("screen-data") : data;
    std::string err;
    store = Store::open(dataDir, &err);
    prefs = std::make_unique<Prefs>(*store);
    engine = std::make_unique<Engine>(w, h, AssetFolder(assetsDir), AppDataFolder(dataDir));
    engine->setStore(store.get());
  }
  ~ScreenEngine() {
    engine.reset();
    prefs.reset();
    store.reset();
    std::filesystem::remove_all(dataDir);
    resetGlobalState();
  }
  ScreenEngine(const ScreenEngine&) = delete;
  ScreenEngine& operator=(const ScreenEngine&) = delete;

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
    std::filesystem::copy_file(assetsDir + "/" + packagePath, dataDir + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
};

}  // namespace qm::testkit
