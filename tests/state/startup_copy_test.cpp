// The start-up copy from the store into the global state.
#include <gtest/gtest.h>

#include "state/global_state.h"
#include "state/startup_copy.h"
#include "state/store_keys.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

// Checks that copyStoredStateIntoGlobals fills the global fields from the store and uses its own
// defaults where a key is missing. The fields belong to the whole process, so they are reset
// before and after each test. Where a test needs entries it writes them through prefs_, runs the
// copy and reads the fields directly. The copy sees values that are still pending as well as saved
// ones.
class StartupCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGlobalState();
    store_ = Store::open(dir_.path, nullptr);
    ASSERT_TRUE(store_);
    prefs_ = std::make_unique<Prefs>(*store_);
  }
  void TearDown() override { resetGlobalState(); }
  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Prefs> prefs_;
};

TEST_F(StartupCopyTest, EmptyStoreGivesTheStoredDefaultsNotTheFieldStartValues) {
  // Set to the opposite of the expected result, so the false checked below must come from the
  // copy.
  StaticFields::dailyNeedsUpdate = true;
  copyStoredStateIntoGlobals(*prefs_);
  EXPECT_TRUE(StaticFields::syncEnabled);             // field starts false
  EXPECT_EQ(StaticFields::availableMasksNumber, 1);   // field starts 0
  EXPECT_TRUE(StaticFields::fastModeOn);
  EXPECT_TRUE(StaticFields::soundOn);
  EXPECT_TRUE(StaticFields::vibrateOn);
  EXPECT_TRUE(StaticFields::parallaxOn);
  EXPECT_TRUE(StaticFields::arrowHintOn);
  EXPECT_EQ(StaticFields::favoritesCount, 0);
  EXPECT_EQ(StaticFields::totalScore, 0);
  EXPECT_FALSE(StaticFields::isAddDailyToRandom);
  EXPECT_FALSE(StaticFields::dailyNeedsUpdate);
  EXPECT_FALSE(StaticFields::isOnboardingCompleted);
  EXPECT_TRUE(store_->dump().empty());  // reading writes nothing back
  // No default may be queued either, since a later save would write it.
  EXPECT_EQ(store_->pendingChanges(), 0u);
}

TEST_F(StartupCopyTest, StoredValuesReachTheirFields) {
  // The values differ from what an empty store gives, so a key that is not copied fails its check:
  // 12 masks against a default of 1, or sync off against a default of on.
  prefs_->setInt(keys::favoritesCount, 4);
  prefs_->setBool(keys::fastModeOn, false);
  prefs_->setBool(keys::vibrateOn, false);
  prefs_->setBool(keys::parallaxOn, false);
  prefs_->setBool(keys::arrowHintOn, false);
  prefs_->setInt(keys::soundOn, 2);  // written by another tool: not 1, so off
  prefs_->setInt(keys::legendaryUnlockerCount, 3);
  prefs_->setInt(keys::availableMasksNumber, 12);
  prefs_->setInt(keys::currentMaskProgress, 19);
  prefs_->setInt(keys::totalScore, 123456);
  prefs_->setInt(keys::scoreProgress, 777);
  prefs_->setBool(keys::isAddDailyToRandom, true);
  prefs_->setBool(keys::syncEnabled, false);
  // The store holds a number and the field is a flag: 1 is above zero, so onboarding counts as
  // completed.
  prefs_->setInt(keys::onboardingProgress, 1);
  prefs_->setInt(keys::legendaryCount, 5);
  ASSERT_TRUE(prefs_->save());

  copyStoredStateIntoGlobals(*prefs_);
  EXPECT_EQ(StaticFields::favoritesCount, 4);
  EXPECT_FALSE(StaticFields::fastModeOn);
  EXPECT_FALSE(StaticFields::vibrateOn);
  EXPECT_FALSE(StaticFields::parallaxOn);
  EXPECT_FALSE(StaticFields::arrowHintOn);
  EXPECT_FALSE(StaticFields::soundOn);
  EXPECT_EQ(StaticFields::legendaryUnlockerCount, 3);
  EXPECT_EQ(StaticFields::availableMasksNumber, 12);
  EXPECT_EQ(StaticFields::currentMaskProgress, 19);
  EXPECT_EQ(StaticFields::totalScore, 123456);
  // The key is scoreProgress and the field progressScore. Its value differs from totalScore, so
  // mixing up the two would show.
  EXPECT_EQ(StaticFields::progressScore, 777);
  EXPECT_TRUE(StaticFields::isAddDailyToRandom);
  EXPECT_FALSE(StaticFields::syncEnabled);
  EXPECT_TRUE(StaticFields::isOnboardingCompleted);
  EXPECT_EQ(StaticFields::legendaryCount, 5);
  // The second copy must replace the 5 from the first one, and a negative count becomes 0 instead
  // of being carried over.
  prefs_->setInt(keys::legendaryCount, -3);  // written by another tool
  copyStoredStateIntoGlobals(*prefs_);
  EXPECT_EQ(StaticFields::legendaryCount, 0);
}

TEST_F(StartupCopyTest, OnboardingNeedsProgressAboveZero) {
  // These values lie at and just below the limit; the test above covers 1, the first that counts.
  for (int progress : {0, -1}) {
    // SetUp resets only once per test, so each round does it again to start from the same state.
    resetGlobalState();
    prefs_->setInt(keys::onboardingProgress, progress);
    copyStoredStateIntoGlobals(*prefs_);
    EXPECT_FALSE(StaticFields::isOnboardingCompleted) << progress;
  }
}

}  // namespace
}  // namespace qm
