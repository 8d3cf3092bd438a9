// Bonuses on the pro screen (collection by finger and by piece, expiry, the stock) and the results and
// cross windows' next level and advert unlock.
#include <gtest/gtest.h>

#include "board/piece_mover_drag_script.h"
#include "platform/services/analytics.h"
#include "pro/bonus_handler.h"
#include "pro/bonuses_block_handler.h"
#include "pro/bonuses_handler.h"
#include "pro/cross_window_handler.h"
#include "pro/hardcore_image_loader.h"
#include "pro/hardcore_level_completed.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_timer_handler.h"
#include "pro_test_support.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::protest;

namespace {

// Plays the pro screen by calling its components directly. Levels and counters are set in the
// store and in StaticFields before open(), because the screen reads them as it loads.
struct ProPlay : ::testing::Test {
  ProEngine env;
  Engine& e = *env.engine;
  Prefs& prefs = *env.prefs;

  void open() {
    // A failed assertion here leaves this helper but not the test that called it.
    ASSERT_TRUE(e.loadScene("HardcoreGameplayScreen"));
    env.frames(1);
  }
  // These accessors search the scene on every call, so they stay right after a reload. They
  // dereference the result, so the screen must be open.
  HardcorePieceImageLoader& piece() { return *e.findComponent<HardcorePieceImageLoader>(); }
  HardcoreTimerHandler& timer() { return *e.findComponent<HardcoreTimerHandler>(); }
  BonusesHandler& bonuses() { return *e.findComponent<BonusesHandler>(); }
  BonusesBlockHandler& stock() { return *e.findComponent<BonusesBlockHandler>(); }
  HardcoreLevelCompleted& results() { return *e.findComponent<HardcoreLevelCompleted>(); }
  PieceMoverDragScript& mover() { return *e.find("MoverPanel").getComponent<PieceMoverDragScript>(); }
  // True while the player can act: the current piece is not placed yet and the countdown is
  // running.
  bool waiting() { return !mover().isSuccess && timer().timerOn; }
  // Also stops when the level has ended, since no further piece would come and the wait would run
  // out.
  void waitForPiece() { ASSERT_TRUE(env.stepUntil([&] { return waiting() || piece().isTimeEnded; })); }
  // Solves one turn without a drag: it lets the given time pass on the countdown, marks the mover
  // successful and submits the true position. It then steps on to the next turn or the end of the
  // level, so calls can follow one another.
  void playTurn(double sec) {
    waitForPiece();
    env.seconds(sec);
    mover().SetIsSuccess(true);
    ASSERT_TRUE(piece().CheckIsRight(piece().truePosition));
    env.stepUntil([&] { return waiting() || piece().isTimeEnded; });
  }
  std::vector<BonusHandler*> live() {
    std::vector<BonusHandler*> out;
    // A destroyed bonus can still be among the children for a while, so it is filtered out by its
    // flag.
    for (auto& c : e.find("BonusesCanvas").children())
      if (auto* b = c->getComponent<BonusHandler>(); b && !c->destroyed()) out.push_back(b);
    return out;
  }
  // A bonus of the given kind placed at a screen point, as the spawn would leave it.
  BonusHandler& bonusAt(const std::string& kind, Vec2 screen) {
    bonuses().RemoveAllBonuses();  // a turn's own spawn must not stand in for this one
    // One attempt may spawn nothing, so it is repeated until a bonus is live, at most 100 times.
    for (int i = 0; i < 100 && live().empty(); ++i) bonuses().TrySpawnBonus({});
    auto all = live();
    EXPECT_FALSE(all.empty());
    BonusHandler& b = *all.back();
    // The spawn picks its own kind; overwriting the title chooses the effect that collecting it
    // will have.
    b.title = kind;
    b.element().setPosition(e.screenToWorld({screen.x, screen.y, 0}));
    return b;
  }
  void press(Vec2 p) {
    e.pointerPress(p.x, p.y);
    // The frame lets the engine handle the press before the test moves or lifts the finger.
    env.frames(1);
  }
  void release(Vec2 p) {
    e.pointerRelease(p.x, p.y);
    env.frames(1);
  }
  // Sets the level number and the list position to the same value. They part once the list mixes
  // kinds of level, as in the test of the results window's next button. Call it before open().
  void setCounters(int N, int C, int pos, int rewards = 0) {
    prefs.setInt(keys::unlockedHardcoreLevelsNumber, N);
    prefs.setInt(keys::completedLevelsCount, C);
    prefs.setInt(keys::rewardsReceived, rewards);
    StaticFields::currentHardcoreLevel = pos;
    StaticFields::imageNumberInList = pos;
  }
};

TEST_F(ProPlay, FingerAndPieceOnTheSameBonusInOneFrameCollectItOnce) {
  open();
  waitForPiece();
  Vec2 p = e.find("Mask").screenCenter();
  // Measured before the press, because the bonus enlarges the piece: one run gives 1.2 times this
  // side, two would give 1.44.
  float side = e.find("Mask").size().x;
  bonusAt("extend", p);
  // The press lands on the bonus and on the piece, which the press starts dragging.
  press(p);
  EXPECT_EQ(bonuses().pickedBonusesCount, 1);
  EXPECT_NEAR(e.find("Mask").size().x, 1.2f * side, 0.01) << "the effect runs once";
  EXPECT_TRUE(piece().bonusTaken);
  EXPECT_EQ(*e.find("CurrentTurnLabel").textString(), HardcorePieceImageLoader::kExpandMessage);
  release(p);
  // The fly-off takes half a second, then the bonus and its icon are gone.
  env.seconds(0.6);
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(e.find("Canvas").findInChildren("BonusIcon"), nullptr) << "the flying icon went with its bonus";
}

TEST_F(ProPlay, FingerAloneAndDraggedPieceAloneEachCollect) {
  open();
  waitForPiece();
  bonusAt("radar", {200, 700});
  // A finger that slides onto the bonus, away from the piece.
  press({150, 400});
  e.pointerMove(200, 700);
  env.frames(1);
  EXPECT_EQ(bonuses().pickedBonusesCount, 1);
  EXPECT_TRUE(e.find("RadarArrow").activeInHierarchy());
  release({200, 700});
  // Leaves time for the collected bonus to fly off before the next one is placed.
  env.seconds(1);

  // The piece dragged over a bonus that the finger never touches.
  Vec2 p = e.find("Mask").screenCenter();
  float half = e.find("Mask").size().x / 2;
  // The finger travels straight along p.x and passes half + 60 from the bonus's centre, while the
  // edge of the piece passes 60 from it. Just the piece comes near enough to touch it.
  BonusHandler& second = bonusAt("freeze", {p.x + half + 60, p.y - 400});
  press(p);
  e.pointerMove(p.x, p.y - 400);
  // Shorter than the half-second fly-off, so the bonus behind the reference still exists when it
  // is checked below.
  env.seconds(0.4);
  EXPECT_TRUE(second.bonusTaken);
  EXPECT_EQ(bonuses().pickedBonusesCount, 2);
  EXPECT_FALSE(timer().timerOn) << "the freeze stopped the countdown";
  release({p.x, p.y - 400});
}

TEST_F(ProPlay, UntouchedBonusBlinksOutAfterThreeSeconds) {
  open();
  waitForPiece();
  bonusAt("freeze", {200, 500});
  // The two waits bracket the end: still there at 3.2 seconds, gone by 3.6.
  env.seconds(3.2);
  EXPECT_EQ(live().size(), 1u);
  env.seconds(0.4);
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(bonuses().pickedBonusesCount, 0);
}

TEST_F(ProPlay, BonusesGoAtTheNextTurn) {
  open();
  waitForPiece();
  bonusAt("freeze", {200, 500});
  mover().SetIsSuccess(true);
  piece().CheckIsRight(piece().truePosition);
  // The limit of 3 is below the bonus's own lifetime, so its disappearance is down to the new turn
  // and not to expiry.
  ASSERT_TRUE(env.stepUntil([&] { return e.findComponent<HardcoreImageLoader>()->GetCurrentTurnNumber() == 2; }, 3));
  env.frames(1);
  EXPECT_TRUE(live().empty());
}

TEST_F(ProPlay, EmptyStockRefillsThenOneUsePerScreen) {
  open();
  waitForPiece();
  // The stock is empty at first, so this press fills it to 3 and spends none.
  stock().UseBonus("compass");
  EXPECT_EQ(prefs.getInt(keys::compassBonusesCount, 0), 3);
  EXPECT_EQ(bonuses().pickedBonusesCount, 0);
  EXPECT_FALSE(e.find("RadarArrow").activeInHierarchy()) << "a refill uses nothing";
  EXPECT_EQ(*e.find("CompassCount").textString(), "3");
  // Drops what the refill left, so the next check sees the vibration of the use alone.
  e.takeVibrations();
  stock().UseBonus("compass");
  EXPECT_EQ(prefs.getInt(keys::compassBonusesCount, 0), 2);
  EXPECT_EQ(bonuses().pickedBonusesCount, 1);
  EXPECT_TRUE(e.find("RadarArrow").activeInHierarchy());
  EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"pop"});
  Element& flash = e.find("BonusFlashImage");
  EXPECT_TRUE(flash.activeInHierarchy());
  EXPECT_EQ(flash.color(), Color::rgb255(255, 135, 135));
  EXPECT_EQ(*e.find("CompassCount").textString(), "2");
  env.seconds(0.6);
  EXPECT_FALSE(flash.activeInHierarchy());
  // One stock bonus per opening of the screen, whatever the kind.
  stock().UseBonus("compass");
  // Freeze is given stock of its own, so an unchanged 5 shows that the press was refused rather
  // than turned into a refill.
  prefs.setInt(keys::freezeBonusesCount, 5);
  stock().UseBonus("freeze");
  EXPECT_EQ(prefs.getInt(keys::compassBonusesCount, 0), 2);
  EXPECT_EQ(prefs.getInt(keys::freezeBonusesCount, 0), 5);
  EXPECT_EQ(bonuses().pickedBonusesCount, 1);
  // The counts stay for the next level.
  open();
  EXPECT_EQ(*e.find("CompassCount").textString(), "2");
  EXPECT_FALSE(stock().bonusTaken);
}

TEST_F(ProPlay, LevelEndCountsCollectedAndStockBonuses) {
  // One in stock makes the first press a use; with none it would be a refill and count nothing.
  prefs.setInt(keys::resizeBonusesCount, 1);
  open();
  waitForPiece();
  stock().UseBonus("resize");
  Vec2 p = e.find("Mask").screenCenter();
  bonusAt("radar", {p.x - 300, p.y - 600});
  press({p.x - 300, p.y - 600});
  release({p.x - 300, p.y - 600});
  EXPECT_EQ(bonuses().pickedBonusesCount, 2);
  // Empties the feed, so the loop below sees just the events sent on leaving the level.
  PlatformServices::of(e).analytics().takeFeed();
  piece().OnCrossPause();
  piece().OnCrossPress();
  // Stays at -1 if the event is absent or has no value, which a real count of 0 could not be
  // mistaken for.
  double bonusesValue = -1;
  for (auto& ev : PlatformServices::of(e).analytics().takeFeed())
    if (ev.name == "pro_bonuses") bonusesValue = ev.value.value_or(-1);
  EXPECT_EQ(bonusesValue, 2);
}

TEST_F(ProPlay, ResultsNextOpensTheNextLevelOfTheList) {
  // List: 001_hardcore, 001_lootbox, 002_hardcore; the player finishes level 1 at position 1 with C = 2.
  setCounters(3, 2, 1);
  prefs.setIntArray(keys::unlockedHardcoreIndexes, {2});
  prefs.setIntArray(keys::myLootboxOrderArray, {1});
  env.download("Hardcore/004_hardcoreLevel.jpg", "001_lootbox.jpg");
  open();
  for (int t = 0; t < 10; ++t) playTurn(4.4);  // two stars
  ASSERT_TRUE(env.stepUntil([&] { return e.find("LevelCompletedContent").activeInHierarchy(); }, 5));
  Json r = results().inspect();
  EXPECT_EQ(r["NextLevelButton"], true);
  EXPECT_EQ(r["ReplayButton"], true);
  EXPECT_EQ(r["AdUnlockButton"], false);
  results().OnNextPress();
  env.frames(1);
  // The number is still 1 although the position moved from 1 to 2: lootbox levels have their own
  // numbering, and the flag tells which one applies.
  EXPECT_EQ(StaticFields::currentHardcoreLevel, 1);
  EXPECT_TRUE(StaticFields::isHardcoreLootboxLevel);
  EXPECT_EQ(StaticFields::imageNumberInList, 2);
  EXPECT_EQ(e.findComponent<HardcoreImageLoader>()->inspect()["picture"], "001_lootbox.jpg");
}

TEST_F(ProPlay, ResultsAdvertUnlockOpensTheNewLevelWindow) {
  setCounters(3, 1, 2);
  open();
  for (int t = 0; t < 10; ++t) playTurn(4.4);  // two stars
  ASSERT_TRUE(env.stepUntil([&] { return e.find("LevelCompletedContent").activeInHierarchy(); }, 5));
  // Asserted, since pressing an unlock that is not offered would make the checks below
  // meaningless.
  ASSERT_EQ(results().inspect()["AdUnlockButton"], true);
  EXPECT_EQ(prefs.getInt(keys::completedLevelsCount, 0), 1) << "two stars pass nothing";
  // Without an advertising service the reward arrives at once: earned, then closed.
  results().OnPressUnlockForAd();
  // Two frames, one for each step of the reward.
  env.frames(2);
  EXPECT_EQ(prefs.getInt(keys::completedLevelsCount, 0), 2);
  EXPECT_TRUE(e.find("NewHardcoreUnlockedWindow").activeInHierarchy());
  EXPECT_FALSE(e.find("LevelCompletedWindow").activeInHierarchy());
  Json p = piece().inspect();
  EXPECT_EQ(p["nextLevelNumber"], 3);
  EXPECT_EQ(p["newLevelPicture"], "003_hardcoreLevel.jpg");
  // Gives the window time to fade in before its opacity is read.
  env.seconds(0.6);
  EXPECT_FLOAT_EQ(e.find("NewHardcoreUnlockedWindow").opacity(), 1);
  piece().OnNextPress();
  env.frames(1);
  EXPECT_EQ(StaticFields::currentHardcoreLevel, 3);
  EXPECT_EQ(StaticFields::imageNumberInList, 3);
  EXPECT_EQ(e.findComponent<HardcoreImageLoader>()->inspect()["picture"], "003_hardcoreLevel.jpg");
}

TEST_F(ProPlay, CrossWindowUnlockEndsTheLevelWithoutResults) {
  setCounters(3, 1, 2);
  open();
  // One solved turn puts the level well under way, so there is something for the unlock to cut
  // short.
  playTurn(1);
  waitForPiece();
  piece().OnCrossPause();
  auto& cross = *e.findComponent<CrossWindowHandler>();
  ASSERT_EQ(cross.inspect()["UnlockForAdButton"], true);
  EXPECT_EQ(cross.inspect()["NextLevelButton"], false);
  cross.OnUnlockForAdPress();
  env.frames(2);
  EXPECT_EQ(prefs.getInt(keys::completedLevelsCount, 0), 2);
  EXPECT_FALSE(e.find("CrossWindow").activeInHierarchy());
  EXPECT_TRUE(e.find("NewHardcoreUnlockedWindow").activeInHierarchy());
  EXPECT_TRUE(piece().isTimeEnded);
  // The pause must end with the window, or the next level would open frozen.
  EXPECT_EQ(e.timeScale(), 1);
  // Time runs again at this point, so a value that stays the same over two seconds means the
  // countdown was stopped and not just paused.
  float left = timer().timerValue;
  env.seconds(2);
  EXPECT_EQ(timer().timerValue, left) << "nothing of the ended level runs on";
  EXPECT_FALSE(e.find("LevelCompletedWindow").activeInHierarchy());
}

TEST_F(ProPlay, CrossWindowOffersNoNextOnTheLastLevel) {
  // One unlocked level, at position 1, makes the current level the last in the list.
  setCounters(1, 1, 1);
  open();
  waitForPiece();
  piece().OnCrossPause();
  auto& cross = *e.findComponent<CrossWindowHandler>();
  EXPECT_EQ(cross.inspect()["NextLevelButton"], false);
  EXPECT_EQ(cross.inspect()["UnlockForAdButton"], false);
  // Even asked directly, there is nothing after the last level.
  cross.OnNextLevelPress();
  env.frames(1);
  // The position must not move past the end of the list, and the window stays open.
  EXPECT_EQ(StaticFields::imageNumberInList, 1);
  EXPECT_TRUE(e.find("CrossWindow").activeInHierarchy());
}

TEST_F(ProPlay, UnlockAfterTheTestLevelPlaysTheListLevel) {
  setCounters(2, 0, 0);
  StaticFields::isHardcoreTestLevel = true;
  // Set after setCounters, which has just written 0 here.
  StaticFields::currentHardcoreLevel = 1;
  open();
  EXPECT_EQ(e.findComponent<HardcoreImageLoader>()->inspect()["picture"], "001_testLevel.jpg");
  waitForPiece();
  // Called directly, in place of an advert. Test level and list level share the number 1, so just
  // the cleared flag makes the next press load 001_hardcoreLevel.jpg instead of 001_testLevel.jpg.
  piece().HardcoreUnlocked("001_hardcoreLevel.jpg", 1, false);
  piece().OnNextPress();
  env.frames(1);
  EXPECT_FALSE(StaticFields::isHardcoreTestLevel);
  EXPECT_EQ(e.findComponent<HardcoreImageLoader>()->inspect()["picture"], "001_hardcoreLevel.jpg");
}

}  // namespace
