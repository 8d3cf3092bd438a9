// The store adapter: truth values, arrays, and the catalogue's edge cases.
#include <climits>
#include <gtest/gtest.h>

#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

// Checks the typed layer over an opened store: which integers read as true, how arrays are kept,
// and how key names are put together. The fixture tests write through prefs(), and those that ask
// about persistence save, call reopen() and read again through fresh objects on the same folder.
// In the array tests the log is part of the result, so it is cleared before the reads whose lines
// are counted. The key and list tests at the end call free functions and need no store.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { reopen(); }
  // The adapter is built on the store, so it goes first, and the old store must be gone before the
  // next open because a folder in use is refused. ASSERT_TRUE leaves only this function, so prefs_
  // stays null when the open fails.
  void reopen() {
    prefs_.reset();
    store_.reset();
    std::string error;
    store_ = Store::open(dir_.path, &error);
    ASSERT_TRUE(store_) << error;
    prefs_ = std::make_unique<Prefs>(*store_);
  }
  Prefs& prefs() { return *prefs_; }

  // Members are destroyed in reverse order, so the store closes while its folder still exists.
  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Prefs> prefs_;
};

TEST_F(PrefsTest, OnlyOneReadsAsTrue) {
  struct Case {
    int stored;
    bool asBool;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    prefs().setInt(keys::soundOn, c.stored);
    EXPECT_EQ(prefs().getBool(keys::soundOn), c.asBool) << c.stored;
    // With a default of true, a stored 0, 2 or -1 must still give false: the default stands in for
    // a missing entry, not for an odd number.
    EXPECT_EQ(prefs().getBool(keys::soundOn, true), c.asBool) << c.stored;
  }
  // A reader that tests for non-zero sees 2 as on.
  prefs().setInt(keys::soundOn, 2);
  EXPECT_NE(prefs().getInt(keys::soundOn, 0), 0);

  prefs().setBool(keys::vibrateOn, true);
  // The default -1 is neither 0 nor 1, so a write that did not land would show here.
  EXPECT_EQ(prefs().getInt(keys::vibrateOn, -1), 1);
  prefs().setBool(keys::vibrateOn, false);
  EXPECT_EQ(prefs().getInt(keys::vibrateOn, -1), 0);
}

TEST_F(PrefsTest, MissingBoolGivesTheReadersDefault) {
  EXPECT_FALSE(prefs().getBool(keys::godMode));
  // One missing key gives true to this reader and false to the next, because each passes its own
  // default. It also shows that the first read does not store its answer.
  EXPECT_TRUE(prefs().getBool(keys::syncEnabled, defaults::syncEnabledAtStart));
  EXPECT_FALSE(prefs().getBool(keys::syncEnabled, defaults::syncEnabledInSettings));
  prefs().setString(keys::zenUnlocked, "1");  // a text is not a truth value
  EXPECT_TRUE(prefs().getBool(keys::zenUnlocked, true));
  EXPECT_FALSE(prefs().getBool(keys::zenUnlocked));
}

TEST_F(PrefsTest, ArraysSurviveAReopen) {
  // The two limits pin the ends of the int range, and the mixed order would expose any sorting on
  // the way.
  const std::vector<int> order{1, 17, INT_MAX, INT_MIN, 0, -3};
  // Quotes, a backslash, an empty text and a text shaped like an array would come back changed if
  // entries were joined without escaping.
  const std::vector<std::string> names{"2", "", "with space", "quote \" and \\", "Grüße", "[not, json]"};
  prefs().setIntArray(keys::myLootboxOrderArray, order);
  prefs().setStringArray(keys::downloadedSeasons, names);
  prefs().setIntArray(keys::unlockedHardcoreIndexes, {});
  ASSERT_TRUE(prefs().save());
  reopen();
  EXPECT_EQ(prefs().getIntArray(keys::myLootboxOrderArray), order);
  EXPECT_EQ(prefs().getStringArray(keys::downloadedSeasons), names);
  // An empty array is a stored value: the key exists, unlike one never written, though both read
  // as an empty list.
  EXPECT_TRUE(prefs().hasKey(keys::unlockedHardcoreIndexes));
  EXPECT_TRUE(prefs().getIntArray(keys::unlockedHardcoreIndexes).empty());
}

TEST_F(PrefsTest, MissingArrayIsEmptyWithoutALogLine) {
  clearLogLines();
  EXPECT_TRUE(prefs().getStringArray(keys::downloadedSeasons).empty());
  EXPECT_TRUE(prefs().getIntArray(keys::unlockedHardcoreIndexes).empty());
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(PrefsTest, UnreadableArrayIsEmptyWithOneLogLine) {
  // asInts picks the reader, since a text can suit one and not the other: [1, 2] is a good int
  // array but fails as a list of texts. 4294967296 is 2 to the power 32, so cutting it to 32 bits
  // would give 0 instead of an error.
  struct Case {
    const char* stored;
    bool asInts;
  } cases[] = {
      {"not json", true},      {"[1, \"a\"]", true}, {"[1.5]", true},   {"[4294967296]", true},
      {"{\"a\": 1}", true},    {"", true},           {"[1, 2]", false}, {"[\"a\", null]", false},
      {"\"just text\"", false},
  };
  for (const auto& c : cases) {
    prefs().setString("array", c.stored);
    // Cleared after the write and before the read, so the one line counted below belongs to the
    // read.
    clearLogLines();
    bool empty = c.asInts ? prefs().getIntArray("array").empty() : prefs().getStringArray("array").empty();
    EXPECT_TRUE(empty) << c.stored;
    EXPECT_EQ(takeLogLines().size(), 1u) << c.stored;
  }
  // Now the entry is an integer, so there is no array text to parse at all; the outcome has to be
  // the same.
  prefs().setInt("array", 4);
  clearLogLines();
  EXPECT_TRUE(prefs().getIntArray("array").empty());
  EXPECT_EQ(takeLogLines().size(), 1u);
}

TEST_F(PrefsTest, DeletedDailyDateIsGoneAfterAReopen) {
  prefs().setString(keys::dailyDate, "2026-12-23");
  // This save gives the delete a stored row to remove; without it the date would only have been a
  // pending change.
  ASSERT_TRUE(prefs().save());
  prefs().deleteKey(keys::dailyDate);
  ASSERT_TRUE(prefs().save());
  reopen();
  EXPECT_FALSE(prefs().hasKey(keys::dailyDate));
  EXPECT_EQ(prefs().getString(keys::dailyDate, ""), "");
}

TEST(StoreKeys, FamiliesJoinTheirPieces) {
  // Stored values are found by these exact texts, so irregular spellings are pinned too:
  // season2CurrentLevel beside season2level9stars, and a capital in
  // HardcoreLevel4CurrentTimerValue but not in hardcoreHighscoreLevel7.
  EXPECT_EQ(keys::hardcoreHighscoreLevel(7), "hardcoreHighscoreLevel7");
  EXPECT_EQ(keys::lootboxStarsCountLevel(12), "lootboxStarsCountLevel12");
  EXPECT_EQ(keys::seasonCurrentLevel(2), "season2CurrentLevel");
  EXPECT_EQ(keys::seasonCurrentLevel(std::string("3")), "season3CurrentLevel");
  EXPECT_EQ(keys::seasonCompleted(1), "season1Completed");
  EXPECT_EQ(keys::seasonLevelStars(2, 9), "season2level9stars");
  EXPECT_EQ(keys::seasonRandomChanged(3), "season3_randomChanged");
  EXPECT_EQ(keys::packRandomChanged("com.pack"), "com.pack_randomChanged");
  EXPECT_EQ(keys::isFavorite("pic"), "isFavoritepic");
  EXPECT_EQ(keys::highscore("pic", "season2"), "highscore_pic_season2");
  EXPECT_EQ(keys::isNotNewMask("mask"), "mask_isnotnewmask");
  EXPECT_EQ(keys::hardcoreLevelCurrentTimerValue(4), "HardcoreLevel4CurrentTimerValue");
  EXPECT_EQ(keys::lootboxLevelCurrentTurn(4), "LootboxLevel4CurrentTurn");
  // The built name must equal the separate constant, so that both ways reach the same entry.
  EXPECT_EQ(keys::bonusesCount("freeze"), keys::freezeBonusesCount);
  EXPECT_EQ(keys::lootboxImageIndexInHardcore(5), "lootboxImage_5_indexInHardcore");
}

// The stored id lists are newest first and hold each id once, whatever an older version left in them.
TEST(StringLists, PrependOnceAndRemoveAllKeepTheOthersInOrder) {
  using List = std::vector<std::string>;
  struct Case {
    List list;
    const char* id;
    List prepended, removed;
  };
  // In the fourth case, {b, a, c, a} with id a loses both copies and gets one in front, giving {a,
  // b, c}; removal alone leaves {b, c}.
  const Case cases[] = {
      {{}, "a", {"a"}, {}},
      {{"b", "c"}, "a", {"a", "b", "c"}, {"b", "c"}},
      {{"a", "b"}, "a", {"a", "b"}, {"b"}},
      {{"b", "a", "c", "a"}, "a", {"a", "b", "c"}, {"b", "c"}},
      {{"a", "a"}, "a", {"a"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + std::string(" in ") + std::to_string(c.list.size()));
    EXPECT_EQ(prependOnce(c.list, c.id), c.prepended);
    // removeAll edits its argument, so it works on a copy and c.list stays whole for the check of
    // listHas.
    List removed = c.list;
    removeAll(removed, c.id);
    EXPECT_EQ(removed, c.removed);
    // The id was in the list exactly when removing it made the list shorter, so the expected
    // answer comes from the two sizes.
    EXPECT_EQ(listHas(c.list, c.id), c.removed.size() != c.list.size());
  }
}

}  // namespace
}  // namespace qm
