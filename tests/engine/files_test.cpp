// App data folder: pattern listing, atomic writes that survive a kill, refusal of unsafe names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/durable_writer.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tests/engine/sync_recorder.h"

using namespace qm;
using qm::testing::SyncEvent;
using qm::testing::SyncRecorder;

namespace {

// Runs the file layer against real folders under the system's temp directory: which names match,
// get listed or are refused, and what is visible while a write is unfinished. Tests that touch the
// disk take a folder from tempDir, which empties any leftover of that name first, and remove it at
// the end. The write tests provoke trouble in two ways: a forked child is killed while it writes,
// and a SyncRecorder logs renames and syncs and can make folder syncs fail.
std::string tempDir(const char* tag) {
  auto p = std::filesystem::temp_directory_path() / (std::string("qm-") + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

// A pattern has to cover the whole name. The row "abcbc" against "a*bc" needs a second try: bc
// already fits right after the a, but text is left over, so the star must grow to take the first
// bc.
TEST(Files, PatternMatchingTable) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"051_adventureLevel.jpg", "*_adventureLevel.jpg", true},
      {"051_adventureLevel_thumb.jpg", "*_adventureLevel.jpg", false},
      {"051_adventureLevel_thumb.jpg", "*thumb*", true},
      {"abc", "*", true},
      {"", "*", true},
      {"abc", "a*c", true},
      {"abcbc", "a*bc", true},
      {"abd", "a*c", false},
      {"lootbox", "lootbox", true},
      {"lootbox2", "lootbox", false},
  };
  for (auto& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(Files, ListsOnlyMatchingFilesSorted) {
  AppDataFolder f(tempDir("list"));
  // Written out of order on purpose, so the sorted result cannot come from creation order.
  for (const char* n : {"002_lootbox.jpg", "001_lootbox.jpg", "001_lootbox_thumb.jpg", "other.txt"})
    ASSERT_TRUE(f.writeText(n, "x"));
  EXPECT_EQ(f.list("*_lootbox.jpg"), (std::vector<std::string>{"001_lootbox.jpg", "002_lootbox.jpg"}));
  EXPECT_EQ(f.list("*").size(), 4u);
  std::filesystem::remove_all(f.dir());
}

TEST(Files, UnsafeNamesAreRefusedWithALogLine) {
  setLogToStderr(false);
  AppDataFolder f(tempDir("names"));
  for (std::string bad : std::vector<std::string>{"../evil.jpg", "a/b.jpg", "..", "a\\b", "a\nb", "", "x\x01"}) {
    // Cleared for each name, so the line found below belongs to this refusal and not to an earlier
    // one.
    clearLogLines();
    EXPECT_FALSE(isSafeFileName(bad)) << bad;
    EXPECT_FALSE(f.write(bad, {1, 2, 3}));
    EXPECT_FALSE(f.read(bad).has_value());
    EXPECT_FALSE(peekLogLines().empty());
  }
  EXPECT_TRUE(isSafeFileName("051_adventureLevel.jpg"));
  // The path "../evil.jpg" would have landed here, one level above the folder, so the check looks
  // there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(f.dir()).parent_path() / "evil.jpg"));
  std::filesystem::remove_all(f.dir());
}

// Both folders read through one reader, each by its own rule: the app data folder takes plain file
// names only, the package takes relative paths that stay inside it. A refused name reads as absent;
// only a read says why in the log.
TEST(Files, EachFolderReadsOnlyTheNamesItsRuleTakes) {
  setLogToStderr(false);
  const std::string root = tempDir("rules");
  const std::string inside = root + "/inside";
  std::filesystem::create_directories(inside + "/Season1");
  AppDataFolder writer(inside);
  ASSERT_TRUE(writer.writeText("top.txt", "top"));
  AppDataFolder outside(root);
  // This file really exists next to inside, so "../evil.txt" reads as absent because the name is
  // refused, not because there is nothing to find.
  ASSERT_TRUE(outside.writeText("evil.txt", "evil"));
  ASSERT_TRUE(AppDataFolder(inside + "/Season1").writeText("001.jpg", "jpg"));
  const AppDataFolder appData(inside);
  const AssetFolder assets(inside);

  struct Case {
    const FolderReader* folder;
    const char* name;
    bool readable;
  } cases[] = {
      {&appData, "top.txt", true},          {&assets, "top.txt", true},
      {&appData, "Season1/001.jpg", false}, {&assets, "Season1/001.jpg", true},
      {&appData, "../evil.txt", false},     {&assets, "../evil.txt", false},
      {&assets, "Season1/../top.txt", false},
  };
  // "Season1/../top.txt" would resolve to a file that exists within the folder, yet the package
  // refuses it too, since it contains a step upwards.
  for (const Case& c : cases) {
    clearLogLines();
    EXPECT_EQ(c.folder->exists(c.name), c.readable) << c.name;
    EXPECT_TRUE(peekLogLines().empty()) << c.name;
    EXPECT_EQ(c.folder->read(c.name).has_value(), c.readable) << c.name;
    EXPECT_EQ(peekLogLines().empty(), c.readable) << c.name;
  }
  std::filesystem::remove_all(root);
}

TEST(Files, WriteKilledAtAnyMomentLeavesOldOrWholeNewFile) {
  AppDataFolder f(tempDir("atomic"));
  // 4 MiB makes one write long enough for a kill to land in the middle of it.
  const size_t size = 4 << 20;
  Bytes oldBytes(size, 'a'), newBytes(size, 'b');
  ASSERT_TRUE(f.write("level.jpg", oldBytes));
  // Each round waits longer before the kill, from 2 ms up to 18.5 ms, to hit different moments of
  // the write. Even rounds write the new bytes and odd ones the old.
  for (int round = 0; round < 12; ++round) {
    pid_t pid = ::fork();
    // The child never leaves this branch: it writes in an endless loop until SIGKILL, so it cannot
    // run on into the rest of the test.
    if (pid == 0) {
      AppDataFolder child(f.dir());
      for (;;) child.write("level.jpg", (round % 2) ? oldBytes : newBytes);
    }
    ::usleep(2000 + round * 1500);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The child has been reaped by now, so no writer is active and the read sees exactly what the
    // kill left behind.
    auto got = f.read("level.jpg");
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->size(), size) << "a partial file was visible";
    EXPECT_TRUE(*got == oldBytes || *got == newBytes);
  }
  // Temp files left by killed writers are never listed as files.
  for (auto& n : f.list("*")) EXPECT_EQ(n, "level.jpg");
  std::filesystem::remove_all(f.dir());
}

TEST(DurableWriter, AFileAppearsAndIsReportedOnlyOnceItsBatchIsOnTheDisk) {
  std::string dir = tempDir("durable");
  AppDataFolder folder(dir);
  const Bytes a{1, 2, 3}, b{4, 5};
  {
    DurableWriter writer(folder);
    EXPECT_TRUE(writer.add("051_adventureLevel.jpg", a));
    EXPECT_TRUE(writer.add("052_adventureLevel.jpg", b));
    // A refused name returns false at once and does not spoil the batch: the two good files are
    // still reported below.
    EXPECT_FALSE(writer.add("../evil.jpg", a));
    EXPECT_FALSE(folder.exists("051_adventureLevel.jpg")) << "visible before it is durable";
    EXPECT_TRUE(writer.takeDurable().empty()) << "reported before it is durable";
    writer.closeBatch();
    // Waits for the closed batch to be finished; takeDurable before this point could still come
    // back empty.
    writer.waitIdle();
    EXPECT_EQ(writer.takeDurable(), (std::vector<std::string>{"051_adventureLevel.jpg", "052_adventureLevel.jpg"}));
    EXPECT_EQ(folder.read("052_adventureLevel.jpg"), b);
    // One still open when the writer goes is made durable, not lost and not left as a temp file.
    EXPECT_TRUE(writer.add("053_adventureLevel.jpg", b));
  }
  EXPECT_EQ(folder.read("053_adventureLevel.jpg"), b);
  // Walks the directory itself, because list() leaves temp files out and would hide a leftover.
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().rfind(".tmp-", 0), 0u) << e.path();
  std::filesystem::remove_all(dir);
}

// A rename is durable only once its folder is synced: both writers sync the folder after the rename
// and before they report the file, and a folder that cannot be synced reports nothing written.
TEST(DurableWrites, TheFolderIsSyncedAfterTheRenameBeforeTheFileCounts) {
  struct Writer {
    const char* name;
    bool single;  // AppDataFolder::write, one file at a time; else a DurableWriter batch
  };
  for (const Writer& w : {Writer{"single file", true}, Writer{"batch", false}}) {
    SCOPED_TRACE(w.name);
    std::string dir = tempDir(w.single ? "sync-single" : "sync-batch");
    const std::string folderName = std::filesystem::path(dir).filename().string();
    AppDataFolder folder(dir);
    // Brings both writers down to one answer. For the batch, true means that exactly this name was
    // reported durable.
    auto write = [&](const std::string& name) {
      if (w.single) return folder.write(name, Bytes{1, 2, 3});
      DurableWriter writer(folder);
      writer.add(name, Bytes{1, 2, 3});
      writer.closeBatch();
      writer.waitIdle();
      return writer.takeDurable() == std::vector<std::string>{name};
    };
    {
      SyncRecorder rec;
      ASSERT_TRUE(write("dailyLevel_0.jpg"));
      std::vector<SyncEvent> ev = rec.events();
      // Gives the position of an event, or ev.size() if it never happened, which is why the rename
      // is checked against the size before it is used as an offset.
      auto at = [&](const SyncEvent& e) { return std::find(ev.begin(), ev.end(), e) - ev.begin(); };
      const auto renamed = at({SyncEvent::Rename, "dailyLevel_0.jpg"});
      ASSERT_LT(renamed, static_cast<long>(ev.size()));
      // The search starts at the rename, so a folder sync made earlier does not count.
      auto folderSync = std::find(ev.begin() + renamed, ev.end(), SyncEvent{SyncEvent::FolderSync, folderName});
      EXPECT_TRUE(folderSync != ev.end()) << "no folder sync after the rename";
      if (w.single) {
        auto fileSync = std::find_if(ev.begin(), ev.begin() + renamed, [](const SyncEvent& e) { return e.kind == SyncEvent::FileSync; });
        EXPECT_TRUE(fileSync != ev.begin() + renamed) << "the bytes were not synced before the rename";
      }
    }
    {
      SyncRecorder rec;
      // From here on folder syncs fail with an I/O error, so the write must answer false and leave
      // a log line.
      rec.failFolderSyncs(EIO);
      clearLogLines();
      EXPECT_FALSE(write("dailyLevel_1.jpg")) << "a folder that cannot be synced is reported";
      EXPECT_FALSE(takeLogLines().empty());
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
