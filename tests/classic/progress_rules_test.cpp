// Classic progress as tables: legendary thresholds, shape progress, offered shapes, the classic unlock,
// and what each choice of the pack chooser puts in the pool.
#include <gtest/gtest.h>

#include "board/complete_rules.h"
#include "board/progress_rules.h"
#include "classic/zen_unlock.h"
#include "classic/zen_textures_loader.h"
#include "state/store_keys.h"
#include "tests/board/test_support.h"

namespace qm {
namespace {

TEST(LegendaryProgress, ThresholdsAndOneUnlockPerLevel) {
  struct Case {
    int progress, score, count;
    int after;
    bool reached;
  };
  const Case cases[] = {
      {0, 4000, 0, 4000, false},
      {9000, 1000, 0, 0, true},           // exactly the first threshold
      {9000, 40000, 0, 39000, true},      // past two thresholds: one unlock, the rest stays
      {20000, 6000, 1, 1000, true},       // the second threshold is 25000
      {99999, 1, 5, 0, true},             // past the table: 100000
      {5000, 5000, 0, 0, true},           // no legendary picture at all still wraps at 10000
      {2'000'000'000, 2'000'000'000, 5, 2'000'000'000, true},  // no overflow into a negative bar
      {100, -50, 0, 100, false},          // a negative score never lowers the progress
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.progress) + " + " + std::to_string(c.score) + " at " + std::to_string(c.count));
    LegendaryStep s = legendaryStep(c.progress, c.score, c.count);
    EXPECT_EQ(s.progress, c.after);
    EXPECT_EQ(s.reachedThreshold, c.reached);
  }
  EXPECT_EQ(legendaryThreshold(-1), 100000);
  EXPECT_EQ(legendaryThreshold(4), 100000);
}

TEST(ShapeProgress, TheTwentiethLevelUnlocksAndTheCountStartsAgain) {
  struct Case {
    int progress, offered, total;
    ShapeStep want;
  };
  const Case cases[] = {
      {0, 1, 10, {1, false, true}},
      {18, 1, 10, {19, false, true}},
      {19, 1, 10, {0, true, true}},    // the 20th
      {0, 2, 10, {1, false, true}},    // the 21st counts 1
      {7, 10, 10, {7, false, false}},  // every shape offered: nothing moves
      {-3, 1, 10, {1, false, true}},   // a hostile stored value starts from 0
  };
  for (const Case& c : cases) {
    ShapeStep s = shapeStep(c.progress, c.offered, c.total);
    EXPECT_EQ(s.progress, c.want.progress) << c.progress;
    EXPECT_EQ(s.unlocksShape, c.want.unlocksShape) << c.progress;
    EXPECT_EQ(s.moved, c.want.moved) << c.progress;
  }
}

TEST(ShapeProgress, OfferedShapesAddBothKindsOfUnlock) {
  EXPECT_EQ(offeredShapeCount(1, 0, 48), 1);
  EXPECT_EQ(offeredShapeCount(1, 2, 48), 3);  // the star track's two
  EXPECT_EQ(offeredShapeCount(3, 2, 48), 5);  // two classic unlocks beyond the first
  EXPECT_EQ(offeredShapeCount(40, 20, 48), 48);
  EXPECT_EQ(offeredShapeCount(0, -5, 48), 1);  // hostile stored values
  EXPECT_EQ(offeredShapeCount(1, 0, 0), 0);    // no shapes loaded
}

struct StoreTest : ::testing::Test {
  testing::EngineWithStore env{testing::scratchDir("assets")};
  Prefs& prefs = *env.prefs;
};

TEST_F(StoreTest, ClassicOpensAfterASeasonLevelOrAdventureLevelTen) {
  EXPECT_FALSE(refreshZenUnlocked(prefs));
  prefs.setInt(keys::currentAdventureLevel, 10);  // level 10 not finished yet
  prefs.setInt(keys::seasonCurrentLevel(1), 1);
  EXPECT_FALSE(refreshZenUnlocked(prefs));
  EXPECT_FALSE(prefs.hasKey(keys::zenUnlocked));
  prefs.setInt(keys::seasonCurrentLevel(3), 2);
  EXPECT_TRUE(refreshZenUnlocked(prefs));
  prefs.deleteKey(keys::zenUnlocked);
  prefs.deleteKey(keys::seasonCurrentLevel(3));
  prefs.setInt(keys::currentAdventureLevel, 11);
  EXPECT_TRUE(refreshZenUnlocked(prefs));
  // Once open it stays open.
  prefs.setInt(keys::currentAdventureLevel, 1);
  EXPECT_TRUE(refreshZenUnlocked(prefs));
  EXPECT_TRUE(prefs.getBool(keys::zenUnlocked));
}

ImageModelPtr picture(const std::string& title, const std::string& path, const std::string& pack, bool local) {
  return std::make_shared<ImageModel>(title, path, 1, 1, "Author", pack, local, "");
}

TEST_F(StoreTest, EachChoiceOfThePackChooserFillsThePoolWithItsOwnPictures) {
  prefs.setInt(keys::seasonCurrentLevel(1), 2);  // five season-1 pictures
  InitialLoaderStatics::dailyLevelsArray = {picture("dailyLevel_0.jpg", "dailyLevel_0.jpg", "daily", false),
                                            picture("dailyLevel_2.jpg", "dailyLevel_2.jpg", "daily", false)};
  GameAssetLoaderStatics::legendaryArray = {picture("leg1", "Season1/a.jpg", "legendary", true),
                                            picture("leg2", "Season1/b.jpg", "legendary", true)};
  StaticFields::legendaryCount = 1;

  PoolChoice daily = buildPoolFor(prefs, "dailypack");
  EXPECT_EQ(daily.names, (std::vector<std::string>{"dailyLevel_0.jpg", "dailyLevel_2.jpg"}));
  EXPECT_FALSE(daily.shuffled);
  EXPECT_EQ(daily.records.at("dailyLevel_2.jpg")->packTitle, "daily");

  EXPECT_EQ(buildPoolFor(prefs, "legendary").names, std::vector<std::string>{"package:Season1/a.jpg"});

  PoolChoice zen = buildPoolFor(prefs, "all");
  EXPECT_EQ(zen.names.size(), 5u) << "zen random play: the five season pictures, no legendary";
  EXPECT_EQ(buildPoolFor(prefs, "").names, std::vector<std::string>{"package:Season1/a.jpg"})
      << "classic random play: the one unlocked legendary";
  StaticFields::isAddDailyToRandom = true;
  EXPECT_EQ(buildPoolFor(prefs, "").names.size(), 3u) << "and the two daily pictures once added";

  prefs.setInt(keys::isFavorite("*s1l1p3.jpg"), 1);
  prefs.setInt(keys::isFavorite("dailyLevel_2.jpg"), 1);
  prefs.setInt(keys::isFavorite("leg2"), 1);  // not unlocked: not played
  EXPECT_EQ(buildPoolFor(prefs, "favourite").names,
            (std::vector<std::string>{"*s1l1p3.jpg", "dailyLevel_2.jpg"}));

  // A pack that is not on the device plays like random play instead of an empty board.
  EXPECT_EQ(buildPoolFor(prefs, "commontextures").names.size(), 5u);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(WellDoneCountUps, WholeNumbersClimbByThousandsHundredsThenTens) {
  std::vector<int> seen;
  for (int v = 0; v != 2520;) seen.push_back(v = countUpStep(v, 2520));
  const std::vector<int> want{1000, 2000, 2100, 2200, 2300, 2400, 2500, 2510, 2520};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(countUpStep(0, 7), 7);      // ten or fewer left: straight to the target
  EXPECT_EQ(countUpStep(50, 10), 10);   // already past: the target
  EXPECT_FLOAT_EQ(countUpPause(1, 5, 0), 0.2f);
  EXPECT_FLOAT_EQ(countUpPause(1, 10000, 0), 0.1f);
  EXPECT_FLOAT_EQ(countUpPause(1, 2, 0), 0.3f);
  EXPECT_FLOAT_EQ(countUpPause(1, 0, 0), 0.3f);  // nothing to count: no division by zero
}

TEST(WellDoneCountUps, TimesClimbBySecondsTenthsHundredthsAndShowMinutes) {
  float v = 0;
  int steps = 0;
  while (v < 2.345f && steps < 100) {
    v = timeCountUpStep(v, 2.345f);
    ++steps;
  }
  EXPECT_FLOAT_EQ(v, 2.345f);
  EXPECT_EQ(steps, 2 + 3 + 4 + 1);  // 1, 2; 2.1 … 2.3; 2.31 … 2.34; the rest
  EXPECT_EQ(wellDoneTime(2.345f), "00.02'345");
  EXPECT_EQ(wellDoneTime(125.5f), "02.05'500");
  EXPECT_EQ(wellDoneTime(-1), "00.00'000");
  EXPECT_FLOAT_EQ(timeCountUpPause(1, 2, 0), 0.1f);
  EXPECT_FLOAT_EQ(timeCountUpPause(1, 0.05f, 0), 0.3f);
}

TEST(BonusWindow, TheWatchedAdvertTriplesTheSumOnTopOfThePrizesAlreadyStored) {
  EXPECT_EQ(tripledBonus(570), 1710);
  EXPECT_EQ(bonusTopUp(570), 1140);
  EXPECT_EQ(tripledBonus(2'000'000'000), 6'000'000'000LL);  // no wrap in the sum shown
}

}  // namespace
}  // namespace qm
