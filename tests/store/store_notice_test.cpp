// The store seen from the running engine: a failing sync of the log reaches the player's notice,
// and a hidden window leaves everything saved on the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/save_failure_notice.h"
#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

int failingSync(int) {
  errno = EIO;
  return -1;
}

struct Running {
  test::TempDir dir;
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> engine;
  Running() {
    setLogToStderr(false);
    std::string error;
    store = Store::open(dir.path, &error);
    EXPECT_TRUE(store) << error;
    engine = std::make_unique<Engine>(1080, 2340, AssetFolder(dir.path), AppDataFolder(dir.path));
    engine->setStore(store.get());
    SaveFailureNotice::install(*engine);
  }
  ~Running() {
    engine.reset();
    store.reset();
  }
  Json notice() { return engine->findComponent<SaveFailureNotice>()->inspect(); }
};

TEST(StoreInTheGame, AFailingSyncShowsTheNoticeAndTheRetryFoldsTheLog) {
  Running run;
  run.store->setSyncFunction(failingSync);
  run.store->setInt("coinsCount", 3);
  ASSERT_TRUE(run.store->save());
  // The notice looks each frame; the sync's answer comes from the store's own thread.
  for (int i = 0; i < 100000 && !run.notice()["failing"].get<bool>(); ++i) {
    run.engine->step(1.0 / 60);
    std::this_thread::yield();
  }
  Json shown = run.notice();
  EXPECT_EQ(shown["failing"], true);
  EXPECT_EQ(shown["visible"], true);
  EXPECT_EQ(shown["shown"], true);

  run.store->setSyncFunction(nullptr);
  for (int i = 0; i < 6 * 60; ++i) run.engine->step(1.0 / 60);  // past the notice's retry
  EXPECT_EQ(run.notice()["failing"], false);
  EXPECT_EQ(run.store->durableCommits(), run.store->commits());
}

TEST(StoreInTheGame, AHiddenWindowLeavesEverySaveOnTheDisk) {
  Running run;
  for (int i = 0; i < 20; ++i) {
    run.store->setInt("counter", i);
    ASSERT_TRUE(run.store->save());
  }
  EXPECT_GT(fs::file_size(run.dir.file("progress.db-wal")), 0u);
  run.engine->notifyVisibility(false);
  EXPECT_EQ(run.store->durableCommits(), run.store->commits());
  EXPECT_EQ(fs::file_size(run.dir.file("progress.db-wal")), 0u) << "folded into the database file";
}

}  // namespace
}  // namespace qm
