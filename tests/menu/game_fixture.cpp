// GameRun: a launch of the game in the test process, with the statics back at their start values.
#include "tests/menu/game_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "content/startup_objects.h"
#include "platform/http/http_client.h"
#include "state/global_state.h"

namespace fs = std::filesystem;

namespace qm::test {

// The process id keeps test processes running side by side apart, and the counter does so for
// folders within one process. Leftovers under the same name are removed first.
TempFolder::TempFolder(const std::string& tag) {
  static int n = 0;
  fs::path p = fs::temp_directory_path() / ("qm-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
  fs::remove_all(p);
  fs::create_directories(p);
  path_ = p.string();
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

GameRun::GameRun(int screenW, int screenH, const std::string& dataDir) {
  // The statics outlive a Game, so they are reset before the new one is built. Tests that set a
  // static must do so after constructing the GameRun.
  resetGlobalState();
  resetContentStatics();
  if (dataDir.empty()) {
    temp_ = std::make_unique<TempFolder>("menu");
    dataDir_ = temp_->path();
  } else {
    // A folder passed in is not owned: temp_ stays null and the files remain after this run.
    dataDir_ = dataDir;
  }
  GameOptions o;
  o.dataDir = dataDir_;
  o.assetsDir = QM_ASSETS_SMALL;
  o.configPath = dataDir_ + "/no-settings.json";
  o.screenW = screenW;
  o.screenH = screenH;
  game_ = std::make_unique<Game>(o);
  // A constructor cannot use ASSERT macros, so a failed launch is thrown.
  if (!game_->ok()) throw std::runtime_error(game_->error());
  game_->http().setOffline(true);
}

// Ends the game while its data folder still exists; temp_ removes the folder afterwards.
GameRun::~GameRun() { game_.reset(); }

void GameRun::pastTutorial(int level) {
  prefs().setInt("onboardingProgress", 1);
  prefs().setInt("currentAdventureLevel", level);
}

void GameRun::start() {
  game_->start();
  frames(2);
}

void GameRun::frames(int n) {
  for (int i = 0; i < n; ++i) game_->frame(1.0 / 60);
}

// Adding a half rounds to the nearest frame, so 0.35 s is 21 frames even if the product falls just
// short of 21.
void GameRun::runFor(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

void GameRun::tap(const std::string& name) {
  Element& e = find(name);
  if (!e.activeInHierarchy()) throw std::runtime_error("\"" + name + "\" is not shown");
  Vec2 c = e.screenCenter();
  engine().pointerPress(c.x, c.y);
  frames(1);
  engine().pointerRelease(c.x, c.y);
  frames(1);
}

void GameRun::openPackSelection() {
  runFor(4);
  tap("ZenButton");
  runFor(0.5);
  tap("SelectPackButton");
  runFor(0.5);
}

void GameRun::drag(Vec2 from, Vec2 to, double seconds) {
  engine().pointerPress(from.x, from.y);
  frames(1);
  // At least one step, so a drag of zero seconds still moves. The last step has t = 1 and lands
  // exactly on `to`.
  int n = std::max(1, static_cast<int>(seconds * 60 + 0.5));
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n;
    engine().pointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    frames(1);
  }
  engine().pointerRelease(to.x, to.y);
  frames(1);
}

void GameRun::putDownloaded(const std::string& packagePath, const std::string& name) {
  fs::copy_file(fs::path(QM_ASSETS_SMALL) / packagePath, fs::path(dataDir_) / name, fs::copy_options::overwrite_existing);
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace qm::test
