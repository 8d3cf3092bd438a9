// Level file rules as tables: listed entry splits, level-to-file rule, merge rule, level numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/level_files.h"
#include "platform/files.h"
#include "platform/log.h"

using namespace qm;

namespace {

const std::string kUrl = "http://127.0.0.1:8765/f_______/";  // 30 characters, as the server pads them

// One listed entry and what the split should give. Rows with ok false leave name, url and thumb
// blank, and these are not compared, since a refused entry has no result to read.
struct SplitCase {
  std::string entry;
  EntryKind kind;
  bool ok;
  std::string name;
  std::string url;
  bool thumb;
};

// Each row pairs an entry with the kind of list it came from, because the same text is judged by
// its kind. The separator may be '|' or '#', and the URL is returned as it stands: "x" or "u" is
// accepted though it does not repeat the name. In the refused rows, "a/b_adventureLevel.jpg" has
// the 22 characters of a normal adventure name, and the line break takes the place of the L, so
// length alone cannot rule either out.
TEST(ListedEntry, SplitsByTheKindTable) {
  const std::vector<SplitCase> cases = {
      {"051_adventureLevel.jpg|" + kUrl + "051_adventureLevel.jpg", EntryKind::Adventure, true,
       "051_adventureLevel.jpg", kUrl + "051_adventureLevel.jpg", false},
      {"051_adventureLevel_thumb.jpg|" + kUrl + "051_adventureLevel_thumb.jpg", EntryKind::Adventure, true,
       "051_adventureLevel_thumb.jpg", kUrl + "051_adventureLevel_thumb.jpg", true},
      {"012_hardcoreLevel.jpg#" + kUrl + "012_hardcoreLevel.jpg", EntryKind::Hardcore, true, "012_hardcoreLevel.jpg",
       kUrl + "012_hardcoreLevel.jpg", false},
      {"012_hardcoreLevel_thumb.jpg|" + kUrl + "x", EntryKind::Hardcore, true, "012_hardcoreLevel_thumb.jpg", kUrl + "x",
       true},
      {"043_lootbox.jpg|" + kUrl + "043_lootbox.jpg", EntryKind::Lootbox, true, "043_lootbox.jpg",
       kUrl + "043_lootbox.jpg", false},
      {"043_lootbox_thumb.jpg|u", EntryKind::Lootbox, true, "043_lootbox_thumb.jpg", "u", true},
      {"lakes2l3p4.jpg|" + kUrl + "lakes2l3p4.jpg", EntryKind::Season, true, "lakes2l3p4.jpg",
       kUrl + "lakes2l3p4.jpg", false},
      {"lakes2l3p4_thumb.jpg|u", EntryKind::Season, true, "lakes2l3p4_thumb.jpg", "u", true},
      // Too short for a name, a separator and a URL.
      {"051_adventureLevel.jpg|", EntryKind::Adventure, false, "", "", false},
      {"", EntryKind::Lootbox, false, "", "", false},
      // Names that climb out of the app data folder or hide a separator are refused.
      {"../../evilntureLevel.jpg|" + kUrl + "x", EntryKind::Adventure, false, "", "", false},
      {"a/b_adventureLevel.jpgX|" + kUrl + "x", EntryKind::Adventure, false, "", "", false},
      {std::string("051_adventure\nevel.jpg|") + "http://x/", EntryKind::Adventure, false, "", "", false},
  };
  setLogToStderr(false);
  for (const auto& c : cases) {
    auto got = splitListedEntry(c.entry, c.kind);
    ASSERT_EQ(got.has_value(), c.ok) << c.entry;
    // A row that was rightly refused ends here; reading got-> on an empty optional would be
    // undefined.
    if (!got) continue;
    EXPECT_EQ(got->name, c.name) << c.entry;
    EXPECT_EQ(got->url, c.url) << c.entry;
    EXPECT_EQ(got->isThumb, c.thumb) << c.entry;
  }
}

TEST(ListedEntry, RefusalsAreLogged) {
  setLogToStderr(false);
  // The table test above also makes refusals, and in the same process their lines could still be
  // waiting. Clearing first lets the count of exactly one below belong to this call.
  clearLogLines();
  EXPECT_FALSE(splitListedEntry("../../evilntureLevel.jpg|http://x/y", EntryKind::Adventure));
  auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("../../evilntureLe"), std::string::npos) << lines[0];
}

// Expected result for one level number. The folder is relative and ends in a slash, or is empty
// when the file lies directly in its root.
struct LevelCase {
  int level;
  bool thumb;
  std::string fileName;
  std::string folder;
  bool isHardcore;
};

// The rows pin both edges of the rule. Multiples of ten up to 320 are hardcore files numbered
// level / 10, so 320 gives 032, while 330 and later tens such as 400 are adventure files again. Up
// to level 50 the file sits in Hardcore/ or Season1/, with thumbs in a Thumbs/ folder below; from
// 51 on the folder is empty, for thumbs too, as level 120 shows.
TEST(LevelFileRule, PicksFileAndFolder) {
  const std::vector<LevelCase> cases = {
      {330, false, "330_adventureLevel.jpg", "", false}, {340, false, "340_adventureLevel.jpg", "", false},
      {350, false, "350_adventureLevel.jpg", "", false}, {320, false, "032_hardcoreLevel.jpg", "", true},
      {40, false, "004_hardcoreLevel.jpg", "Hardcore/", true}, {41, false, "041_adventureLevel.jpg", "Season1/", false},
      {50, false, "005_hardcoreLevel.jpg", "Hardcore/", true}, {60, false, "006_hardcoreLevel.jpg", "", true},
      {49, false, "049_adventureLevel.jpg", "Season1/", false}, {51, false, "051_adventureLevel.jpg", "", false},
      {1, false, "001_adventureLevel.jpg", "Season1/", false},  {355, false, "355_adventureLevel.jpg", "", false},
      {360, false, "360_adventureLevel.jpg", "", false}, {400, false, "400_adventureLevel.jpg", "", false},
      {1000, false, "1000_adventureLevel.jpg", "", false},
      {41, true, "041_adventureLevel_thumb.jpg", "Season1/Thumbs/", false},
      {30, true, "003_hardcoreLevel_thumb.jpg", "Hardcore/Thumbs/", true},
      {120, true, "012_hardcoreLevel_thumb.jpg", "", true},
  };
  for (const auto& c : cases) {
    LevelFile f = levelFileFor(c.level, c.thumb);
    EXPECT_EQ(f.fileName, c.fileName) << c.level;
    EXPECT_EQ(f.folder, c.folder) << c.level;
    EXPECT_EQ(f.isHardcore, c.isHardcore) << c.level;
  }
}

TEST(LevelFileRule, LocatesPackagedAndDownloadedFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("qm-level-files-" + std::to_string(::getpid()));
  fs::create_directories(root / "assets/Season1");
  fs::create_directories(root / "assets/Hardcore");
  std::ofstream(root / "assets/Season1/041_adventureLevel.jpg") << "a";
  std::ofstream(root / "assets/Hardcore/004_hardcoreLevel.jpg") << "h";
  AssetFolder assets((root / "assets").string());
  AppDataFolder appData((root / "data").string());
  // Only level 330 is put in the data folder, so it must be found there and reported as not in the
  // package.
  appData.writeText("330_adventureLevel.jpg", "x");

  EXPECT_EQ(locateLevelFile(41, assets, appData).path, "Season1/041_adventureLevel.jpg");
  EXPECT_EQ(locateLevelFile(40, assets, appData).path, "Hardcore/004_hardcoreLevel.jpg");
  auto downloaded = locateLevelFile(330, assets, appData);
  EXPECT_EQ(downloaded.path, "330_adventureLevel.jpg");
  EXPECT_FALSE(downloaded.inPackage);
  // Level 320 maps to 032_hardcoreLevel.jpg with no folder, and level 42 to
  // Season1/042_adventureLevel.jpg; neither was written above, so both lookups must come back
  // empty.
  EXPECT_FALSE(locateLevelFile(320, assets, appData).found()) << "not downloaded yet";
  EXPECT_FALSE(locateLevelFile(42, assets, appData).found()) << "missing from the package";
  fs::remove_all(root);
}

// Builds a list for the numbers from..to, both ends included, with the full-size entry directly
// before its thumb. The merge tests rely on that pairing. A null skip keeps every number.
std::vector<std::string> names(const std::string& kind, int from, int to, bool (*skip)(int)) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) {
    if (skip && skip(n)) continue;
    std::string base = levelNumberText(n) + "_" + kind;
    out.push_back(base + ".jpg|u/" + base + ".jpg");
    out.push_back(base + "_thumb.jpg|u/" + base + "_thumb.jpg");
  }
  return out;
}

// The sizes follow from the ranges: hardcore 6 to 32 is 27 levels, or 54 entries; adventure 51 to
// 350 is 300 levels less the 27 tens from 60 to 320, so 273 levels or 546 entries. Levels 51 to 59
// fill places 0 to 17, pro level 6 takes 18 and 19, and 061 follows at 20.
TEST(MergeRule, FullListsMakeSixHundredEntriesInLevelOrder) {
  auto hardcore = names("hardcoreLevel", 6, 32, nullptr);
  auto adventure = names("adventureLevel", 51, 350, [](int n) { return n % 10 == 0 && n <= 320; });
  ASSERT_EQ(hardcore.size(), 54u);
  ASSERT_EQ(adventure.size(), 546u);
  auto merged = mergeLevelLists(hardcore, adventure);
  ASSERT_EQ(merged.size(), 600u);
  EXPECT_EQ(merged[17].substr(0, 28), "059_adventureLevel_thumb.jpg");
  EXPECT_EQ(merged[18].substr(0, 21), "006_hardcoreLevel.jpg");
  EXPECT_EQ(merged[19].substr(0, 27), "006_hardcoreLevel_thumb.jpg");
  EXPECT_EQ(merged[20].substr(0, 22), "061_adventureLevel.jpg");
  EXPECT_EQ(merged[598].substr(0, 22), "350_adventureLevel.jpg");
  EXPECT_EQ(merged[599].substr(0, 28), "350_adventureLevel_thumb.jpg");
  // Walking the merged list gives the adventure levels in order: pro level p at adventure level 10p.
  int expected = 51;
  // Steps by two to read the full-size entry of each pair. Hardcore 006 counts as 60, which must
  // come straight after adventure 059, so a gap, a repeat or a swap breaks the running number.
  for (size_t b = 0; b < merged.size(); b += 2) {
    bool hard = merged[b].find("hardcore") != std::string::npos;
    int n = leadingLevelNumber(merged[b]);
    EXPECT_EQ(hard ? n * 10 : n, expected) << b;
    ++expected;
  }
}

// Covers lists that do not fit the full pattern: one side empty, one side running out early, or
// more hardcore entries than the 54 of a full set. Exact places are not checked, only that nothing
// is lost, doubled or reordered within its own list.
TEST(MergeRule, ShortListsFillEachOthersPlacesAndKeepEveryEntry) {
  struct Case {
    size_t hardcore, adventure;
  };
  for (Case c : {Case{0, 10}, Case{10, 0}, Case{4, 20}, Case{54, 18}, Case{60, 546}, Case{2, 2}}) {
    std::vector<std::string> h, a;
    for (size_t i = 0; i < c.hardcore; ++i) h.push_back("hardcore" + std::to_string(i));
    for (size_t i = 0; i < c.adventure; ++i) a.push_back("adventure" + std::to_string(i));
    auto merged = mergeLevelLists(h, a);
    ASSERT_EQ(merged.size(), h.size() + a.size());
    // Each list's entries appear once, in their own order.
    size_t hi = 0, ai = 0;
    // The prefix tells which list an entry came from, and that list's counter says which of its
    // entries must come next.
    for (auto& m : merged) {
      if (m.rfind("hardcore", 0) == 0)
        EXPECT_EQ(m, h[hi++]);
      else
        EXPECT_EQ(m, a[ai++]);
    }
    EXPECT_EQ(hi, h.size());
    EXPECT_EQ(ai, a.size());
  }
}

// A hardcore name yields ten times its number, so 012 gives 120, on the same scale as adventure
// levels. Thumbs, number 000, a prefix that is not all digits and a name too short to hold one
// yield no level.
TEST(LastDownloadedRule, FullSizeFilesOnly) {
  struct Case {
    std::string name;
    bool hardcore;
    std::optional<int> level;
  };
  const std::vector<Case> cases = {
      {"012_hardcoreLevel.jpg", true, 120},        {"012_hardcoreLevel_thumb.jpg", true, std::nullopt},
      {"051_adventureLevel.jpg", false, 51},       {"350_adventureLevel.jpg", false, 350},
      {"351_adventureLevel_thumb.jpg", false, {}}, {"000_adventureLevel.jpg", false, {}},
      {"ab1_adventureLevel.jpg", false, {}},       {"5", false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(lastDownloadedLevelFor(c.name, c.hardcore), c.level) << c.name;
}

// Padding sets a minimum width and never cuts: 7 becomes 007, but 1234 keeps its four digits.
TEST(LevelNames, ThreeDigitsAtLeast) {
  EXPECT_EQ(levelNumberText(7), "007");
  EXPECT_EQ(levelNumberText(42), "042");
  EXPECT_EQ(levelNumberText(330), "330");
  EXPECT_EQ(levelNumberText(1234), "1234");
  EXPECT_EQ(adventureFileName(51, true), "051_adventureLevel_thumb.jpg");
  EXPECT_EQ(hardcoreFileName(6), "006_hardcoreLevel.jpg");
  EXPECT_EQ(lootboxFileName(43, true), "043_lootbox_thumb.jpg");
  for (EntryKind k : {EntryKind::Adventure, EntryKind::Hardcore, EntryKind::Lootbox})
    for (bool thumb : {false, true}) {
      std::string name = k == EntryKind::Adventure ? adventureFileName(51, thumb)
                         : k == EntryKind::Hardcore ? hardcoreFileName(6, thumb)
                                                    : lootboxFileName(1, thumb);
      // The length depends on kind and thumb alone, so it must match the names the builders make:
      // 22 characters for 051_adventureLevel.jpg and 28 with _thumb. This holds for three-digit
      // numbers; 1000_adventureLevel.jpg is already one longer. Changing a name pattern means
      // changing the length with it.
      EXPECT_EQ(static_cast<int>(name.size()), listedNameLength(k, thumb)) << name;
    }
}

}  // namespace
