// What the player sees of saves that reach the progress log but not the disk: a failing sync of the
// log raises the notice as a failing commit does, and hiding the game puts what it saved on the disk.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

#include "platform/store/save_failure_notice.h"
#include "platform/store/store.h"
#include "tests/menu/game_fixture.h"

namespace qm {
namespace {

std::atomic<int> gSyncErrno{EIO};
int failingSync(int) {
  errno = gSyncErrno.load();
  return -1;
}

Json noticeState(test::GameRun& run) { return run.component<SaveFailureNotice>()->inspect(); }

// Frames until the notice has taken in the syncs' answer (its own thread's), bounded.
bool framesUntilFailing(test::GameRun& run) {
  for (int i = 0; i < 2000; ++i) {
    if (noticeState(run)["failing"] == true) return true;
    run.frames(1);
    std::this_thread::yield();
  }
  return false;
}

TEST(SaveNotice, AFailedSyncOfTheLogIsShownWithItsReasonAndTheRetryFoldsTheLog) {
  const struct {
    int error;
    const char* says;
  } cases[] = {
      {EIO, "cannot be written"},
      {ENOSPC, "storage is full"},
      {EDQUOT, "storage is full"},
  };
  for (const auto& c : cases) {
    test::GameRun run;
    run.pastTutorial();
    run.start();
    Store& store = *run.engine().storePtr();
    gSyncErrno = c.error;
    store.setSyncFunction(failingSync);
    store.setInt("coinsCount", 12);
    ASSERT_TRUE(store.save()) << "the commit itself reaches the log";
    ASSERT_TRUE(framesUntilFailing(run)) << c.says;
    run.frames(1);
    EXPECT_EQ(noticeState(run)["visible"], true) << c.says;
    const std::string text = run.find("SaveFailureText").text->text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    // The disk back: the next save (the notice retries on its own) folds the log.
    store.setSyncFunction(nullptr);
    run.runFor(SaveFailureNotice::kRetryIntervalSec + 1);
    EXPECT_EQ(noticeState(run)["failing"], false) << c.says;
    EXPECT_EQ(store.durableCommits(), store.commits()) << c.says;
  }
}

TEST(SaveNotice, HidingTheGameFoldsWhatItSavedIntoTheDatabase) {
  test::GameRun run;
  run.pastTutorial();
  run.start();
  Store& store = *run.engine().storePtr();
  store.setInt("coinsCount", 34);
  ASSERT_TRUE(store.save());
  const std::filesystem::path wal = std::filesystem::path(run.dataDir()) / "progress.db-wal";
  ASSERT_GT(std::filesystem::file_size(wal), 0u) << "a save only writes the log";
  run.engine().notifyVisibility(false);
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
  EXPECT_EQ(store.durableCommits(), store.commits());
  EXPECT_EQ(store.pendingChanges(), 0u);

  // Hidden with a disk that refuses: the player is told once the game shows again.
  store.setInt("coinsCount", 35);
  gSyncErrno = EIO;
  store.setSyncFunction(failingSync);
  run.engine().notifyVisibility(false);
  EXPECT_FALSE(store.saveFailure().empty());
  run.engine().notifyVisibility(true);
  run.frames(2);
  EXPECT_EQ(noticeState(run)["visible"], true);
  store.setSyncFunction(nullptr);
}

}  // namespace
}  // namespace qm
