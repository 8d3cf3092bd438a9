// The pro level list built from the stored counters, and the pro level file rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "pro/pro_level_list.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {
// The folder name joins the process id and the name of the running test, so test processes working
// at the same time keep apart. current_test_info() is null outside a test, so a TempDir can be
// created only while one runs. The destructor removes the folder with everything in it.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("qm-pro-list-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
  void touch(const std::string& rel) {
    // An ofstream does not create missing folders, so the parents of a nested name come first. The
    // stream is a temporary that closes at the end of its statement, which leaves the file
    // complete when touch returns.
    fs::create_directories((path / rel).parent_path());
    std::ofstream(path / rel) << "x";
  }
};
}  // namespace

TEST(ProLevelList, RegularLevelsKeepTheirNumberingBetweenLootboxLevels) {
  // Positions count from 1, and the order is used up from the front as the list is filled. With
  // {2, 5}, place 2 takes 1 and place 5 takes 17, while places 1, 3 and 4 take the regular numbers
  // 1, 2 and 3; the entries 4 and 9 stay unused. With {3, 1}, place 1 still gets 1 and place 3
  // gets 17.
  std::vector<int> order{1, 17, 4, 9};
  EXPECT_EQ(buildHardcoreLevelList(5, {2, 5}, order, false),
            (std::vector<std::string>{"001_hardcoreLevel.jpg", "001_lootbox.jpg", "002_hardcoreLevel.jpg",
                                      "003_hardcoreLevel.jpg", "017_lootbox.jpg"}));
  EXPECT_EQ(buildHardcoreLevelList(5, {2, 5}, order, true),
            (std::vector<std::string>{"001_hardcoreLevel_thumb.jpg", "001_lootbox_thumb.jpg",
                                      "002_hardcoreLevel_thumb.jpg", "003_hardcoreLevel_thumb.jpg",
                                      "017_lootbox_thumb.jpg"}));
  // Lootbox positions are taken in the order they were added, not sorted.
  EXPECT_EQ(buildHardcoreLevelList(3, {3, 1}, order, false),
            (std::vector<std::string>{"001_lootbox.jpg", "001_hardcoreLevel.jpg", "017_lootbox.jpg"}));
}

TEST(ProLevelList, EdgeCountsAndAShortLootboxOrder) {
  EXPECT_TRUE(buildHardcoreLevelList(0, {1}, {3}, false).empty());
  EXPECT_TRUE(buildHardcoreLevelList(-4, {}, {}, true).empty());
  // Positions past N are ignored.
  EXPECT_EQ(buildHardcoreLevelList(2, {7}, {3}, false).size(), 2u);
  // An unnamed lootbox position stays empty and logged; the positions after it keep their places.
  clearLogLines();
  setLogToStderr(false);
  // Place 2 takes 12, the only number in the order, so place 3 has nothing to take and becomes an
  // empty string. Place 4 is still 002, because an unnamed lootbox place does not use up a regular
  // number.
  auto list = buildHardcoreLevelList(4, {2, 3}, {12}, false);
  EXPECT_EQ(list, (std::vector<std::string>{"001_hardcoreLevel.jpg", "012_lootbox.jpg", "", "002_hardcoreLevel.jpg"}));
  auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("position 3"), std::string::npos) << lines[0];
}

TEST(ProLevelList, ReadsTheStoredCounters) {
  // Declared before the store and the prefs, so it is destroyed after them and the folder outlives
  // everything that works in it.
  TempDir dir;
  std::string err;
  auto store = Store::open(dir.path.string(), &err);
  ASSERT_TRUE(store) << err;
  Prefs prefs(*store);
  EXPECT_TRUE(buildHardcoreLevelList(prefs, false).empty()) << "nothing stored: an empty list";
  prefs.setInt(keys::unlockedHardcoreLevelsNumber, 5);
  prefs.setIntArray(keys::unlockedHardcoreIndexes, {2, 5});
  prefs.setIntArray(keys::myLootboxOrderArray, {1, 17, 30});
  EXPECT_EQ(buildHardcoreLevelList(prefs, false), buildHardcoreLevelList(5, {2, 5}, {1, 17, 30}, false));
}

TEST(ProLevelList, EntriesReadBack) {
  for (const auto& name : buildHardcoreLevelList(5, {2, 5}, {1, 17}, true)) {
    ProListEntry e = parseProListEntry(name);
    EXPECT_EQ(e.isLootbox, name.find("lootbox") != std::string::npos);
  }
  EXPECT_EQ(parseProListEntry("017_lootbox_thumb.jpg").number, 17);
  EXPECT_TRUE(parseProListEntry("017_lootbox_thumb.jpg").isLootbox);
  EXPECT_EQ(parseProListEntry("003_hardcoreLevel.jpg").number, 3);
  EXPECT_FALSE(parseProListEntry("003_hardcoreLevel.jpg").isLootbox);
  EXPECT_EQ(parseProListEntry("").number, 0);
  EXPECT_EQ(parseProListEntry("ab1_lootbox.jpg").number, 0);
}

TEST(ProLevelFiles, KindsFoldersAndTheThreeAdventurePictures) {
  struct Case {
    int number;
    bool lootbox, test;
    const char* file;
    const char* folder;
  };
  // The rows stand on both sides of each change: 5 and 6 for the Hardcore/ folder, 32 and 33 or 35
  // and 36 for the adventure names, whose number is the level times ten (33 becomes 330). Lootbox
  // level 34 keeps its plain number, and the test flag selects a name and folder of its own.
  const Case cases[] = {
      {1, false, false, "001_hardcoreLevel.jpg", "Hardcore/"},
      {5, false, false, "005_hardcoreLevel.jpg", "Hardcore/"},
      {6, false, false, "006_hardcoreLevel.jpg", ""},
      {32, false, false, "032_hardcoreLevel.jpg", ""},
      {33, false, false, "330_adventureLevel.jpg", ""},
      {34, false, false, "340_adventureLevel.jpg", ""},
      {35, false, false, "350_adventureLevel.jpg", ""},
      {36, false, false, "036_hardcoreLevel.jpg", ""},
      {3, true, false, "003_lootbox.jpg", ""},
      {34, true, false, "034_lootbox.jpg", ""},
      {1, false, true, "001_testLevel.jpg", "TestLevels/"},
  };
  for (const Case& c : cases) {
    ProLevelFile f = proLevelPicture(c.number, c.lootbox, c.test);
    EXPECT_EQ(f.fileName, c.file) << c.number;
    EXPECT_EQ(f.folder, c.folder) << c.number;
  }
  // A thumbnail adds _thumb to the name, and a level that has a folder looks in its Thumbs/
  // subfolder; level 35 has no folder, so its thumbnail has none either.
  EXPECT_EQ(proLevelThumbnail(2, false).fileName, "002_hardcoreLevel_thumb.jpg");
  EXPECT_EQ(proLevelThumbnail(2, false).folder, "Hardcore/Thumbs/");
  EXPECT_EQ(proLevelThumbnail(35, false).fileName, "350_adventureLevel_thumb.jpg");
  EXPECT_EQ(proLevelThumbnail(35, false).folder, "");
  EXPECT_EQ(proLevelThumbnail(8, true).fileName, "008_lootbox_thumb.jpg");
}

TEST(ProLevelFiles, LocatesInThePackageOrTheAppDataFolder) {
  TempDir assetsDir, dataDir;
  assetsDir.touch("Hardcore/002_hardcoreLevel.jpg");
  assetsDir.touch("Hardcore/Thumbs/002_hardcoreLevel_thumb.jpg");
  dataDir.touch("340_adventureLevel.jpg");
  AssetFolder assets(assetsDir.path.string());
  AppDataFolder appData(dataDir.path.string());
  EXPECT_EQ(locateProLevelFile(proLevelPicture(2, false, false), assets, appData), "Hardcore/002_hardcoreLevel.jpg");
  EXPECT_EQ(locateProLevelFile(proLevelThumbnail(2, false), assets, appData), "Hardcore/Thumbs/002_hardcoreLevel_thumb.jpg");
  EXPECT_EQ(locateProLevelFile(proLevelPicture(34, false, false), assets, appData), "340_adventureLevel.jpg");
  // Nothing was created for level 3, and a file that is not found gives an empty string.
  EXPECT_EQ(locateProLevelFile(proLevelPicture(3, false, false), assets, appData), "");
  EXPECT_EQ(locateProLevelFile(proLevelPicture(34, true, false), assets, appData), "") << "lootbox 34 is its own file";
}
