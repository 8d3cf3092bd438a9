// The pro level screen on the headless engine: opening countdown, shrinking piece, turns against the
// countdown, level end and its stored results, the timer cases, pause and the cross window.
#include <gtest/gtest.h>

#include <cmath>

#include "board/board_math.h"
#include "board/piece_mover_drag_script.h"
#include "platform/services/analytics.h"
#include "pro/bonuses_handler.h"
#include "pro/cross_window_handler.h"
#include "pro/debug_sliders_handler.h"
#include "pro/hardcore_image_loader.h"
#include "pro/hardcore_level_completed.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_rules.h"
#include "pro/pro_screen_pictures.h"
#include "pro_test_support.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::protest;

namespace {

struct ProScreen : ::testing::Test {
  ProEngine env;
  Engine& e = *env.engine;
  Prefs& prefs = *env.prefs;

  void open() {
    // A fatal assertion returns from this helper only, so the calling test goes on after a failed
    // load. The single frame lets the new scene run once before anything is read.
    ASSERT_TRUE(e.loadScene("HardcoreGameplayScreen"));
    env.frames(1);
  }
  // These lookups run on each call, so after another open() they find the components of the scene
  // then loaded. They dereference the result and need the screen to be open.
  HardcorePieceImageLoader& piece() { return *e.findComponent<HardcorePieceImageLoader>(); }
  HardcoreImageLoader& loader() { return *e.findComponent<HardcoreImageLoader>(); }
  HardcoreTimerHandler& timer() { return *e.findComponent<HardcoreTimerHandler>(); }
  HardcoreLevelCompleted& results() { return *e.findComponent<HardcoreLevelCompleted>(); }
  PieceMoverDragScript& mover() { return *e.find("MoverPanel").getComponent<PieceMoverDragScript>(); }
  // True while the countdown runs and this turn's piece is not yet home, which leaves out both the
  // glide and the time after a drop.
  bool waiting() { return !mover().isSuccess && timer().timerOn; }
  // Until this turn's piece has come to rest and the countdown runs.
  void waitForPiece() { ASSERT_TRUE(env.stepUntil([&] { return waiting() || piece().isTimeEnded; })); }
  // Lifts the piece exactly on its place, as the drag behaviour reports a drop there.
  void placeNow() {
    // The mover's flag is set before the check, and passing the true position itself leaves no
    // distance to judge, so the drop is accepted.
    mover().SetIsSuccess(true);
    ASSERT_TRUE(piece().CheckIsRight(piece().truePosition));
  }
  // One turn: the piece waits `sec` on the countdown, then goes home; returns when the next turn waits.
  void playTurn(double sec) {
    // Waiting first keeps the glide out of the turn, so sec is time spent on the running
    // countdown.
    waitForPiece();
    env.seconds(sec);
    placeNow();
    // After the tenth turn no piece waits again; isTimeEnded ends the stepping then, and callers
    // check it themselves.
    env.stepUntil([&] { return waiting() || piece().isTimeEnded; });
  }
  float pieceSide() { return e.find("Mask").size().x; }
  std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (auto& ev : PlatformServices::of(e).analytics().takeFeed()) names.push_back(ev.name);
    return names;
  }
};

TEST_F(ProScreen, OpeningCountdownThenTheGlideThenTheCountdownRuns) {
  open();
  Element& words = e.find("CountdownText");
  EXPECT_TRUE(words.activeInHierarchy());
  EXPECT_EQ(*words.textString(), "3");
  EXPECT_FALSE(e.find("TimerText").activeInHierarchy());
  // The waits add up from the opening: at about 0.9 s the text is 2, at 2.5 s it is GO!, and by
  // 3.4 s the words have given way to the timer.
  env.seconds(0.9);
  EXPECT_EQ(*words.textString(), "2");
  env.seconds(1.6);
  EXPECT_EQ(*words.textString(), "GO!");
  EXPECT_FALSE(timer().timerOn) << "the countdown waits for the piece";
  env.seconds(0.9);
  EXPECT_FALSE(words.activeInHierarchy());
  EXPECT_TRUE(e.find("TimerText").activeInHierarchy());
  EXPECT_TRUE(piece().isMovingPuzzle || waiting());
  waitForPiece();
  // The piece rests at the top centre, 20 % of the height below the top edge.
  Vec2 p = e.find("Mask").screenCenter();
  EXPECT_NEAR(p.x, 540, 0.5);
  EXPECT_NEAR(p.y, 2340 - 2340 / 5.0, 0.5);
  EXPECT_EQ(timer().totalTime, 0) << "nothing counted before the piece came to rest";
}

TEST_F(ProScreen, PieceSideByTurnWithAndWithoutTheSizeOption) {
  for (bool sizeOption : {true, false}) {
    SCOPED_TRACE(sizeOption ? "size option on" : "size option off");
    StaticFields::hardcoreSizeEnabled = sizeOption;
    open();
    for (int turn = 1; turn <= 10; ++turn) {
      waitForPiece();
      float expected = sizeOption ? 2340 / (6 + 0.5f * turn) : 2340 / 6.f;
      EXPECT_NEAR(pieceSide(), expected, 0.01) << "turn " << turn;
      EXPECT_EQ(loader().GetCurrentTurnNumber(), turn);
      EXPECT_EQ(*e.find("CurrentTurnLabel").textString(), "TURN " + std::to_string(turn) + "/10");
      // The tenth turn is measured but not played, since finishing it would end the level.
      if (turn < 10) playTurn(0.2);
    }
  }
}

// Waits that are not whole seconds: the penalty of a whole second is a whole number, which the
// frame clock's float sum can land just under.
TEST_F(ProScreen, TenTurnsAgainstTheCountdown) {
  // The saved 12.5 s is not what the run starts with: for turn 1 the countdown is the full 60 s,
  // as the 42.5 s used and 17.5 s left below show. Writing both keys beforehand also gives the
  // removal checks at the level end something to prove.
  prefs.setInt(keys::hardcoreLevelCurrentTurn(1), 1);
  prefs.setFloat(keys::hardcoreLevelCurrentTimerValue(1), 12.5f);
  prefs.setInt(keys::coinsCount, 100);
  open();
  for (int turn = 1; turn <= 10; ++turn) playTurn(4.25);
  ASSERT_TRUE(piece().isTimeEnded);
  EXPECT_NEAR(timer().totalTime, 42.5, 1e-3);
  EXPECT_NEAR(timer().timerValue, 17.5, 1e-3);
  // Each turn earns 1500 - 451 = 1049 points (25 * 4.25 squared is 451.56, cut to 451), so the
  // score is 10490 and the coins rise by a tenth of it, from 100 to 1149.
  const int points = turnPoints(4.25f);
  EXPECT_EQ(piece().score, 10 * points);
  EXPECT_EQ(prefs.getInt(keys::hardcoreHighscoreLevel(1), 0), 10 * points);
  EXPECT_EQ(prefs.getInt(keys::hardcoreStarsCountLevel(1), 0), 2) << "42.5 s earns two stars";
  EXPECT_EQ(prefs.getInt(keys::coinsCount, 0), 100 + points);
  EXPECT_EQ(prefs.getInt(keys::completedLevelsCount, 0), 0);
  EXPECT_FALSE(prefs.hasKey(keys::hardcoreLevelCurrentTurn(1)));
  EXPECT_FALSE(prefs.hasKey(keys::hardcoreLevelCurrentTimerValue(1)));
  // The closing sequence, then the results with two stars lit along the slider.
  ASSERT_TRUE(env.stepUntil([&] { return results().inspect()["starsLit"] == 2; }, 6));
  Json r = results().inspect();
  EXPECT_EQ(r["resultText"], "10");
  EXPECT_EQ(r["scoreText"], FormatTotalScore(10 * points));
  EXPECT_EQ(r["totalTimeText"], "42'");
  EXPECT_EQ(r["coinsText"], std::to_string(points));
  EXPECT_EQ(r["header"], "welldone");
  EXPECT_TRUE(e.find("LevelCompletedContent").activeInHierarchy());
  // Other events may share the feed, so only names beginning with pro_ are kept; the vector
  // comparison checks their order too.
  auto names = eventNames();
  std::vector<std::string> pro;
  for (auto& n : names)
    if (n.rfind("pro_", 0) == 0) pro.push_back(n);
  EXPECT_EQ(pro, (std::vector<std::string>{"pro_turns_count", "pro_stars_count", "pro_score", "pro_bonuses"}));
}

TEST_F(ProScreen, TurnsOfFiveSecondsLeaveTenSecondsAfterTheTenth) {
  open();
  // Only the times are checked here: a penalty of exactly 625 could be cut to 624 when the summed
  // frame times land just under 5 s.
  for (int turn = 1; turn <= 10; ++turn) playTurn(5);
  ASSERT_TRUE(piece().isTimeEnded);
  EXPECT_NEAR(timer().totalTime, 50, 1e-3);
  EXPECT_NEAR(timer().timerValue, 10, 1e-3);
}

TEST_F(ProScreen, CountdownRunningOutInTurnFour) {
  struct Case {
    int storedBest;
    bool bestReplaced;
  };
  for (Case c : {Case{0, true}, Case{99999, false}}) {
    SCOPED_TRACE(c.storedBest);
    // The values stored beforehand show what a failed level may change: the best only when beaten,
    // the coins by a tenth of the score, the one star not at all. Three turns of 1.5 s give 3 *
    // 1444 = 4332 points and 433 coins, so the coins end at 440.
    prefs.setInt(keys::hardcoreHighscoreLevel(2), c.storedBest);
    prefs.setInt(keys::hardcoreStarsCountLevel(2), 1);
    prefs.setInt(keys::coinsCount, 7);
    StaticFields::currentHardcoreLevel = 2;
    open();
    for (int turn = 1; turn <= 3; ++turn) playTurn(1.5);
    int score = piece().score;
    ASSERT_EQ(score, 3 * turnPoints(1.5f));
    waitForPiece();
    // Frame by frame to the end: the digits of the last frame are written and the level ends in it.
    ASSERT_TRUE(env.stepUntil([&] { return timer().timerValue <= 0; }, 70));
    EXPECT_TRUE(piece().isTimeEnded);
    EXPECT_FALSE(timer().timerOn);
    EXPECT_EQ(*e.find("TimerText").textString(), "0");
    EXPECT_EQ(prefs.getInt(keys::hardcoreStarsCountLevel(2), 0), 1) << "no stars stored for a failed level";
    EXPECT_EQ(prefs.getInt(keys::hardcoreHighscoreLevel(2), 0), c.bestReplaced ? score : c.storedBest);
    EXPECT_EQ(prefs.getInt(keys::coinsCount, 0), 7 + score / 10);
    EXPECT_TRUE(e.find("TimeUpText").activeInHierarchy() || env.stepUntil([&] { return e.find("TimeUpText").activeInHierarchy(); }, 1));
    ASSERT_TRUE(env.stepUntil([&] { return e.find("LevelCompletedContent").activeInHierarchy(); }, 4));
    // Stars are lit some time after the results open, so the zero is read after a wait and not
    // before the first could have appeared.
    env.seconds(2);
    Json r = results().inspect();
    EXPECT_EQ(r["resultText"], "3");
    EXPECT_EQ(r["starsLit"], 0) << "a failed level lights no stars";
    EXPECT_EQ(r["ReplayButton"], true);
  }
}

TEST_F(ProScreen, FirstThreeStarResultRaisesThePassedCountOnce) {
  // Ten turns of 0.5 s use 5 s, well under 30. The second play meets three stars already stored,
  // so the count stays at 1 instead of reaching 2.
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    open();
    for (int turn = 1; turn <= 10; ++turn) playTurn(0.5);
    ASSERT_TRUE(piece().isTimeEnded);
    EXPECT_EQ(prefs.getInt(keys::hardcoreStarsCountLevel(1), 0), 3);
    EXPECT_EQ(prefs.getInt(keys::completedLevelsCount, 0), 1);
    // The window saw the count from before this result.
    EXPECT_EQ(results().inspect()["header"], "perfect");
  }
}

TEST_F(ProScreen, LootboxLevelKeepsToItsOwnKeys) {
  env.download("Hardcore/003_hardcoreLevel.jpg", "003_lootbox.jpg");
  // The regular level with the same number gets 1234 points and two stars, which must survive a
  // lootbox run worth 14980 points and three stars; a mixed-up key would overwrite them.
  prefs.setInt(keys::hardcoreHighscoreLevel(3), 1234);
  prefs.setInt(keys::hardcoreStarsCountLevel(3), 2);
  // Stored even though it is 0, so that the key exists and its absence at the end proves the
  // removal.
  prefs.setInt(keys::lootboxLevelCurrentScore(3), 0);
  StaticFields::currentHardcoreLevel = 3;
  StaticFields::isHardcoreLootboxLevel = true;
  open();
  EXPECT_EQ(loader().inspect()["picture"], "003_lootbox.jpg");
  for (int turn = 1; turn <= 10; ++turn) playTurn(0.3);
  ASSERT_TRUE(piece().isTimeEnded);
  EXPECT_EQ(prefs.getInt(keys::lootboxHighscoreLevel(3), 0), piece().score);
  EXPECT_EQ(prefs.getInt(keys::lootboxStarsCountLevel(3), 0), 3);
  EXPECT_EQ(prefs.getInt(keys::hardcoreHighscoreLevel(3), 0), 1234);
  EXPECT_EQ(prefs.getInt(keys::hardcoreStarsCountLevel(3), 0), 2);
  EXPECT_FALSE(prefs.hasKey(keys::lootboxLevelCurrentScore(3)));
}

TEST_F(ProScreen, LevelsThirtyThreeToThirtyFiveUseTheAdventurePictures) {
  for (int level : {33, 34, 35}) {
    std::string file = std::to_string(level * 10) + "_adventureLevel.jpg";
    env.download("Hardcore/002_hardcoreLevel.jpg", file);
    StaticFields::currentHardcoreLevel = level;
    open();
    EXPECT_EQ(loader().inspect()["picture"], file);
    ASSERT_TRUE(e.find("BackgroundImage").sprite());
    EXPECT_EQ(e.find("BackgroundImage").sprite()->texture->name, file);
  }
}

TEST_F(ProScreen, MissingPictureStartsNothingButLeavesTheButtons) {
  StaticFields::currentHardcoreLevel = 9;  // never downloaded
  open();
  env.seconds(5);
  EXPECT_FALSE(timer().timerOn);
  EXPECT_FALSE(e.find("BackgroundImage").sprite());
  EXPECT_TRUE(e.find("PauseButton").activeInHierarchy());
  EXPECT_TRUE(e.find("CrossButton").activeInHierarchy());
}

TEST_F(ProScreen, FrozenTurnCountsOnlyTheSecondsBeforeTheFreeze) {
  open();
  waitForPiece();
  env.seconds(2.5);
  timer().FreezeTime();
  EXPECT_EQ(*e.find("CurrentTurnLabel").textString(), HardcoreTimerHandler::kFreezeMessage);
  EXPECT_TRUE(e.find("Sosulki").activeInHierarchy());
  // The frozen 4 s must not count: 2.5 s earns 1500 - 156 = 1344 points, while 6.5 s would fall to
  // the floor of 500.
  env.seconds(4);
  placeNow();
  env.seconds(0.3);
  EXPECT_EQ(piece().inspect()["lastPoints"], turnPoints(2.5f));
  // The next turn starts with the normal look.
  waitForPiece();
  EXPECT_FALSE(e.find("Sosulki").activeInHierarchy());
  EXPECT_FALSE(timer().inspect()["frozen"].get<bool>());
}

TEST_F(ProScreen, TwoPassedTimeCallsWithoutRunningGiveZeroTheSecondTime) {
  open();
  waitForPiece();
  env.seconds(1.5);
  timer().StopTimer();
  EXPECT_NEAR(timer().GetPassedTime(), 1.5, 1e-3);
  // GetPassedTime measures from the point its previous call left, so the first call uses up the
  // 1.5 s; with the timer stopped, another second adds nothing.
  env.seconds(1);
  EXPECT_EQ(timer().GetPassedTime(), 0);
}

TEST_F(ProScreen, BudgetSetOnTheDebugSliders) {
  prefs.setBool(keys::godMode, true);
  open();
  Element& panel = e.find("DebugSliders");
  ASSERT_TRUE(panel.activeInHierarchy());
  Element& budget = e.find("SecondsInTotalHardcoreSlider");
  Rect r = budget.screenRect();
  // Pressing at the point of 90 on its 10 … 180 range.
  float x = r.x + r.w * (90 - 10) / 170.f;
  // The value 90 lies 80 / 170, about 47 %, along the slider. Press and release stand in separate
  // frames so that the engine steps once with the pointer down and once after it is lifted.
  e.pointerPress(x, r.y + r.h / 2);
  env.frames(1);
  e.pointerRelease(x, r.y + r.h / 2);
  env.frames(1);
  EXPECT_EQ(StaticFields::secondsInTotalHardcore, 90);
  EXPECT_EQ(timer().timerValue, 90);
  EXPECT_EQ(timer().inspect()["maxValue"], 90);
  waitForPiece();
  env.seconds(3);
  // The passed-time counter started at 60, so the first turn is off by the difference.
  EXPECT_NEAR(timer().GetPassedTime(), 60 - (90 - 3), 1e-3);
}

TEST_F(ProScreen, DebugSlidersHiddenWithoutGodMode) {
  open();
  EXPECT_FALSE(e.find("DebugSliders").activeInHierarchy());
}

TEST_F(ProScreen, DragHomeSucceedsAndAMissDoesNot) {
  open();
  waitForPiece();
  Vec2 start = e.find("Mask").screenCenter();
  Vec3 home = piece().truePosition;
  // A miss first: far from home.
  Vec2 away{home.x < 540 ? 900.f : 180.f, 600};
  // The target lies on the other half of the screen, at least 360 px sideways from home, so the
  // drop is a miss wherever the hole was cut.
  e.pointerPress(start.x, start.y);
  env.frames(1);
  e.pointerMove(away.x, away.y);
  env.seconds(0.5);
  e.pointerRelease(away.x, away.y);
  env.frames(1);
  EXPECT_FALSE(piece().isSolved);
  Vec2 now = e.find("Mask").screenCenter();
  e.pointerPress(now.x, now.y);
  env.frames(1);
  e.pointerMove(home.x, home.y);
  env.seconds(0.5);
  e.pointerRelease(home.x, home.y);
  env.frames(1);
  EXPECT_TRUE(piece().isSolved);
  EXPECT_FALSE(timer().timerOn);
  ASSERT_TRUE(env.stepUntil([&] { return loader().GetCurrentTurnNumber() == 2; }, 3));
}

TEST_F(ProScreen, PauseFreezesEverythingAndKeepsThePieceHidden) {
  open();
  waitForPiece();
  env.seconds(1);
  piece().OnPausePress();
  EXPECT_EQ(e.timeScale(), 0);
  float left = timer().timerValue;
  // The engine keeps stepping with a time scale of 0, and the exact comparison shows that not even
  // a fraction of a second was taken off.
  env.seconds(3);
  EXPECT_EQ(timer().timerValue, left);
  EXPECT_TRUE(e.find("PauseWindow").activeInHierarchy());
  EXPECT_EQ(e.find("Mask").opacity(), 0) << "the nearness hint must not bring the piece back during the pause";
  EXPECT_FALSE(e.find("Interface").activeInHierarchy());
  piece().OnResumePress();
  EXPECT_EQ(e.timeScale(), 1);
  env.frames(2);
  EXPECT_LT(timer().timerValue, left);
  EXPECT_GT(e.find("Mask").opacity(), 0);
}

TEST_F(ProScreen, CrossWindowFinishHidesTheWindowAndTheResultsAdvance) {
  open();
  playTurn(1);
  waitForPiece();
  piece().OnCrossPause();
  EXPECT_EQ(e.timeScale(), 0);
  EXPECT_TRUE(e.find("CrossWindow").activeInHierarchy());
  piece().OnCrossPress();
  EXPECT_FALSE(e.find("CrossWindow").activeInHierarchy());
  // The pause ends together with the window, and the steps below then bring up the results at
  // normal speed.
  EXPECT_EQ(e.timeScale(), 1);
  EXPECT_TRUE(piece().isTimeEnded);
  ASSERT_TRUE(env.stepUntil([&] { return e.find("LevelCompletedContent").activeInHierarchy(); }, 4));
  EXPECT_EQ(results().inspect()["resultText"], "1");
  // Given up after a few seconds: no stars, whatever the time.
  EXPECT_EQ(results().inspect()["header"], "welldone");
  // One turn of 1 s is far below the 30 s limit, yet a level that was given up stores no stars.
  EXPECT_EQ(prefs.getInt(keys::hardcoreStarsCountLevel(1), 0), 0);
}

TEST_F(ProScreen, CrossWindowContinueGoesOnWithTheTurn) {
  open();
  waitForPiece();
  env.seconds(1);
  float left = timer().timerValue;
  piece().OnCrossPause();
  env.seconds(2);
  EXPECT_EQ(timer().timerValue, left);
  e.findComponent<CrossWindowHandler>()->OnContinuePress();
  EXPECT_FALSE(e.find("CrossWindow").activeInHierarchy());
  env.frames(3);
  EXPECT_LT(timer().timerValue, left);
  EXPECT_FALSE(piece().isTimeEnded);
}

TEST_F(ProScreen, SecondLevelEndDoesNotStopTheFirstOnesResults) {
  open();
  playTurn(0.5);
  waitForPiece();
  piece().TimeEnded(false, false);
  // The second call comes half a second after the first; the results must still open after it
  // rather than be cancelled.
  env.seconds(0.5);
  piece().TimeEnded(false, false);
  ASSERT_TRUE(env.stepUntil([&] { return e.find("LevelCompletedContent").activeInHierarchy(); }, 4));
}

}  // namespace

namespace {

TEST_F(ProScreen, LevelAfterLevelKeepsOnlyTheCurrentPicture) {
  size_t afterSecond = 0;
  for (int level = 1; level <= 5; ++level) {
    StaticFields::currentHardcoreLevel = level;
    open();
    // The baseline is taken after one change of level, so it includes whatever stays loaded
    // between levels. A fifth is allowed on top because pictures can differ in size.
    if (level == 2) afterSecond = e.images().bytes();
  }
  ASSERT_GT(afterSecond, 0u);
  EXPECT_LE(e.images().bytes(), afterSecond + afterSecond / 5) << "pictures of earlier levels are released";
}

}  // namespace

namespace {

// The menu decodes the screen's interface ahead: opening a level then decodes its picture alone.
// Every listed picture is one of the package's, and the list covers what the screen shows.
TEST_F(ProScreen, OpeningAfterTheMenusPreparationDecodesOnlyTheLevelPicture) {
  const size_t before = e.images().count();
  prepareProScreenPictures(e);
  env.frames(1);
  const size_t listed = proScreenPictures().size();
  // Each listed name must add one image, so one that was already loaded, repeated or failed to
  // decode would make the count fall short.
  EXPECT_EQ(e.images().count(), before + listed) << "each listed picture decodes";
  open();
  // A picture the screen decodes but the list lacks would push the count higher than this.
  EXPECT_EQ(e.images().count(), before + listed + 1) << "the level's picture alone was decoded";
  EXPECT_TRUE(e.find("Mask").sprite()) << "the piece's shape decoded ahead was taken";
}

}  // namespace
