// Test support: the whole game in this process on the headless engine, offline, over a fresh data folder.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/engine.h"
#include "state/prefs.h"

namespace qm::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag);
  ~TempFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One launch: the real screens over the small assets, no network, frames of 1/60 s.
class GameRun {
 public:
  explicit GameRun(int screenW = 1080, int screenH = 2340, const std::string& dataDir = {});
  ~GameRun();
  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  Prefs& prefs() { return game_->prefs(); }
  const std::string& dataDir() const { return dataDir_; }

  // The tutorial done and the adventure at `level`, so the menu stays on the menu.
  void pastTutorial(int level = 2);
  void start();
  void frames(int n);
  void runFor(double seconds);
  // Press and release at the element's centre, one frame each, as a finger would.
  void tap(const std::string& name);
  // From the started menu, once it has settled: the zen panel, then the pack selection window.
  void openPackSelection();
  // Press at a point, move there in steps over the given time, release.
  void drag(Vec2 from, Vec2 to, double seconds);
  Element& find(const std::string& name) { return engine().find(name); }
  template <class T>
  T* component() {
    return engine().findComponent<T>();
  }
  // Copies a package picture into the app data folder under another name, as a download would.
  void putDownloaded(const std::string& packagePath, const std::string& name);
  std::vector<std::string> vibrations() { return engine().takeVibrations(); }
  std::vector<std::string> sounds() { return engine().takeSounds(); }

 private:
  std::unique_ptr<TempFolder> temp_;
  std::string dataDir_;
  std::unique_ptr<Game> game_;
};

bool contains(const std::vector<std::string>& v, const std::string& s);

}  // namespace qm::test
