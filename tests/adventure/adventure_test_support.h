// Test support for the adventure screens: a whole game in this process on the headless back end, level
// files put into its data folder, the piece dragged home, and the content server as a child process.
#pragma once
#include "tests/support/listening_process.h"
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/engine.h"

// Tests that need the generated small content skip without it.
#define REQUIRE_GENERATED()                                                                              \
  if (!std::filesystem::is_directory(QM_ASSETS_SMALL_DIR) ||                                           \
      !std::filesystem::is_directory(QM_SERVER_CONTENT_SMALL_DIR))                                     \
  GTEST_SKIP() << "generated content is missing (make check generates it first)"

namespace qm {

class AdventurePieceImageLoader;
class Prefs;
class AdventureImageLoader;
class AdventureLevelsScreenHandler;
struct AnalyticsEvent;

namespace test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& tag);
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One launch: the real game (every registered screen, services, store) over a data folder, with the
// small generated assets. Store keys can be written before the screen opens.
class Play {
 public:
  // beforeStart writes the store as an earlier run would have left it, before the launch reads it.
  Play(const std::string& dataDir, int screenW = 1080, int screenH = 2340, uint64_t seed = 7,
       const std::string& contentServer = {}, const std::function<void(Prefs&)>& beforeStart = {});
  ~Play();
  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }

  void setInt(const std::string& key, int v);
  int getInt(const std::string& key, int def);
  // Opens the adventure screen on a level, as the menu's play button or the level map would.
  void openLevel(int level);
  void frames(long n);
  void runFor(double seconds);
  bool runUntil(const std::function<bool()>& pred, double maxSeconds);

  AdventurePieceImageLoader* piece();
  AdventureImageLoader* images();
  AdventureLevelsScreenHandler* levelMap();
  Element* find(const std::string& name) { return engine().tryFind(name); }
  bool isShown(const std::string& name);
  // Presses and releases at the centre of an element, as a finger would.
  void tap(const std::string& name);

  // Waits for the glide, then drags the piece from where it rests onto its true place and lets go.
  void dragPieceHome();
  // The same, then waits until the level's celebration is over and what follows has begun.
  void solve();
  std::vector<AnalyticsEvent> events();

 private:
  std::unique_ptr<Game> game_;
};

// A packaged picture copied into the data folder under a downloaded level file's name.
void putLevelFile(const std::string& dataDir, const std::string& fileName, const std::string& fromAsset);

// A server tree with the generated files of adventure levels 51..lastLevel only (no pro or lootbox
// levels), so a launch's downloads are over in a moment.
void writeSmallServerTree(const std::string& root, int lastLevel);

// quillmoor-content-server on a free loopback port; stopped when this goes.
class ServerProcess : public ListeningProcess {
 public:
  explicit ServerProcess(const std::string& root)
      : ListeningProcess({QM_CONTENT_SERVER_BIN, "--root", root, "--port", "0"}) {}
};

// The script driver as a child process on pipes: commands go in line by line, a query's answer is read back.
class DriverProcess {
 public:
  DriverProcess(const std::string& bin, const std::vector<std::string>& args);
  ~DriverProcess();
  bool ok() const { return pid_ > 0; }
  void send(const std::string& line);
  // Sends a query and reads its one answer line; empty when none came within the bound.
  std::string ask(const std::string& line);
  // Closes the input and returns the exit code.
  int finish();

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffered_;
};

}  // namespace test
}  // namespace qm
