// Adventure level play on the real screen: what follows a level at the frontier cases, the half
// tolerance, the arrow hint and its switch, skip, pause, the cross, the level pictures and their events.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "adventure/adventure_image_loader.h"
#include "adventure/adventure_piece_image_loader.h"
#include "adventure_test_support.h"
#include "board/piece_mover_drag_script.h"
#include "platform/services/analytics.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Plays adventure levels on the real screen and checks what the player sees, what is stored and
// which events are reported. A test usually sets its progress, opens a level, solves it through
// the piece loader and then looks at the window, picture or level that follows. Progress goes into
// the store before a level is opened, while the current level and several switches are static
// fields shared by the whole process. Reading the events also clears them, so tests read once to
// drop old ones before the action they check.
#define REQUIRE_ASSETS() \
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated (make check does it)"

// Filled by position: {20, 1, 50} is frontier 20, one pro unlock counted and levels downloaded up
// to 50.
struct Progress {
  int frontier, unlockedInZen, lastDownloaded;
};

class AdventurePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip stops the test body as well, which would otherwise use a null play.
    if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated (make check does it)";
    play = std::make_unique<Play>(dir.path());
  }
  // The unlock count goes under two keys, one for unlocks earned on the adventure path and one for
  // open pro levels. Here they agree, so a later difference comes from the play itself.
  void setProgress(Progress p) {
    play->setInt(keys::currentAdventureLevel, p.frontier);
    play->setInt(keys::hardcoreUnlockedInZenNumber, p.unlockedInZen);
    play->setInt(keys::unlockedHardcoreLevelsNumber, p.unlockedInZen);
    play->setInt(keys::lastDownloadedClassicLevelNumber, p.lastDownloaded);
  }
  int frontier() { return play->getInt(keys::currentAdventureLevel, 1); }
  std::string picture() { return play->images() ? play->images()->inspect()["picture"].get<std::string>() : ""; }
  // A missing element, an element without a sprite and a sprite without a texture all give an
  // empty string. Tests use this to check that a picture is gone.
  std::string spriteOf(const std::string& name) {
    Element* e = play->find(name);
    return e && e->sprite() && e->sprite()->texture ? e->sprite()->texture->name : "";
  }
  // Names (and values) of the events reported since the last call.
  std::vector<std::string> eventNames() {
    // Builds one string per event for exact comparison: the name, then a space and the parameters
    // as JSON, then = and the value cut to a whole number. A value of 11 on user_zen_level gives
    // user_zen_level=11.
    std::vector<std::string> out;
    for (auto& e : play->events()) {
      std::string n = e.name;
      if (e.params.is_object()) n += " " + e.params.dump();
      if (e.value) n += "=" + std::to_string(static_cast<int>(*e.value));
      out.push_back(n);
    }
    return out;
  }
  bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

  // Stands before play so that the game is destroyed before its folder.
  TempDir dir{"adventure-play"};
  std::unique_ptr<Play> play;
};

TEST_F(AdventurePlay, FirstFinishOfTenUnlocksProModeAndReturnsToTheMenuAtEleven) {
  // No unlock is counted yet, and 10 / 10 = 1, so finishing level 10 at the frontier is due pro
  // level 1.
  setProgress({10, 0, 50});
  play->openLevel(10);
  EXPECT_EQ(picture(), "Hardcore/001_hardcoreLevel.jpg");
  // Drops the events of the launch and of the level's start.
  play->events();
  play->solve();

  AdventurePieceImageLoader* p = play->piece();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->isNewHardcoreUnlockedActive);
  EXPECT_TRUE(play->isShown("NewHardcoreUnlockedWindow"));
  EXPECT_FALSE(play->isShown("Interface"));
  EXPECT_EQ(*play->find("NewHardcoreTitleImage")->textString(), AdventurePieceImageLoader::kProModeUnlockedTitle);
  EXPECT_EQ(spriteOf("newHardcoreImage"), "001_hardcoreLevel.jpg");
  EXPECT_EQ(play->getInt(keys::unlockedHardcoreLevelsNumber, 0), 1);
  EXPECT_EQ(play->getInt(keys::hardcoreUnlockedInZenNumber, 0), 1);
  EXPECT_EQ(play->getInt(keys::newUnlockedHardcors, 0), 1);
  EXPECT_EQ(frontier(), 10) << "the frontier moves once the window is closed";

  play->runFor(0.6);
  play->tap("HideNewHardcoreUnlockedButton");
  // Only the first pro unlock leads back to the menu, where the pro mode is introduced. Later
  // unlocks go on to the next level.
  ASSERT_TRUE(play->runUntil([&] { return play->engine().sceneName() == "MainMenu"; }, 1.5));
  EXPECT_EQ(frontier(), 11);
  EXPECT_EQ(StaticFields::currentZenLevel, 11);
  EXPECT_TRUE(Prefs(play->engine().store()).getBool(keys::isShowProUnlocked));
  EXPECT_TRUE(StaticFields::isShowProModeIntroduction);
  EXPECT_EQ(StaticFields::CurrentMode, "Hardcore");
  auto ev = eventNames();
  EXPECT_TRUE(has(ev, "level_finish {\"level_number\":\"10\"}"));
  EXPECT_TRUE(has(ev, "pro_unlocked_count=1"));
  EXPECT_TRUE(has(ev, "user_zen_level=11"));
}

TEST_F(AdventurePlay, TwentyAsksForNotificationsThenUnlocksProLevelTwoAndGoesOnToTwentyOne) {
  setProgress({20, 1, 50});
  play->openLevel(20);
  play->solve();
  AdventurePieceImageLoader* p = play->piece();
  ASSERT_TRUE(p);
  // At frontier 20 the permission question comes first, and the game waits for the answer.
  EXPECT_TRUE(p->isPushWindowVisible);
  ASSERT_TRUE(play->runUntil([&] { return play->isShown("PushPermissionDialog"); }, 1));
  // A full second passes with the question open. The unlock must be neither shown nor counted
  // until it is answered.
  play->runFor(1);
  EXPECT_FALSE(p->isNewHardcoreUnlockedActive);
  EXPECT_EQ(play->getInt(keys::hardcoreUnlockedInZenNumber, 0), 1);
  play->tap("AllowButton");
  ASSERT_TRUE(play->runUntil([&] { return p->isNewHardcoreUnlockedActive; }, 1));
  EXPECT_FALSE(p->isPushWindowVisible);
  EXPECT_EQ(*play->find("NewHardcoreTitleImage")->textString(), AdventurePieceImageLoader::kNewProLevelTitle);
  EXPECT_EQ(spriteOf("newHardcoreImage"), "002_hardcoreLevel.jpg");
  // 20 / 10 = 2: the count rises from 1 to 2 only after the answer.
  EXPECT_EQ(play->getInt(keys::unlockedHardcoreLevelsNumber, 0), 2);

  play->runFor(1.6);
  play->tap("HideNewHardcoreUnlockedButton");
  ASSERT_TRUE(play->runUntil([&] { return picture() == "Season1/021_adventureLevel.jpg"; }, 1));
  EXPECT_EQ(frontier(), 21);
  EXPECT_EQ(StaticFields::currentZenLevel, 21);
  EXPECT_FALSE(play->isShown("NewHardcoreUnlockedWindow"));
  EXPECT_TRUE(play->isShown("Interface"));
  EXPECT_EQ(spriteOf("newHardcoreImage"), "") << "the closed window lets its picture go";
  EXPECT_EQ(play->engine().sceneName(), "AdventureGameplayScreen");
}

TEST_F(AdventurePlay, ReplayingTenAtFrontierFortyUnlocksNothingAndGoesOnToEleven) {
  // Level 10 lies behind frontier 40, so this is a replay: the walk goes on to 11, while frontier
  // and unlock counts stay as they were.
  setProgress({40, 4, 50});
  play->openLevel(10);
  play->solve();
  EXPECT_FALSE(play->piece()->isNewHardcoreUnlockedActive);
  EXPECT_FALSE(play->isShown("NewHardcoreUnlockedWindow"));
  EXPECT_EQ(picture(), "Season1/011_adventureLevel.jpg");
  EXPECT_EQ(StaticFields::currentZenLevel, 11);
  EXPECT_EQ(frontier(), 40);
  EXPECT_EQ(play->getInt(keys::unlockedHardcoreLevelsNumber, 0), 4);
  EXPECT_EQ(play->getInt(keys::newUnlockedHardcors, 0), 0);
}

TEST_F(AdventurePlay, AtTheDownloadsFrontierWaitsInTheCloudWindowOrGoesOn) {
  putLevelFile(dir.path(), "121_adventureLevel.jpg", "Season1/001_adventureLevel.jpg");
  putLevelFile(dir.path(), "122_adventureLevel.jpg", "Season1/002_adventureLevel.jpg");
  struct Case {
    int lastDownloaded;
    bool waits;
    int frontierAfter;
  };
  // Both cases run in one game, so the progress is set back to 121 each time. With 121 downloaded
  // there is no level 122 yet and the game waits; with 125 it moves on. Twelve unlocks match the
  // twelve tens below 121, so no unlock window gets in between.
  for (const Case& c : {Case{121, true, 121}, Case{125, false, 122}}) {
    setProgress({121, 12, c.lastDownloaded});
    play->openLevel(121);
    EXPECT_EQ(picture(), "121_adventureLevel.jpg");
    play->solve();
    EXPECT_EQ(play->isShown("CloudLoadingWindow"), c.waits) << c.lastDownloaded;
    EXPECT_EQ(frontier(), c.frontierAfter) << c.lastDownloaded;
    if (c.waits) {
      EXPECT_EQ(StaticFields::currentZenLevel, 121);
      EXPECT_TRUE(StaticFields::syncEnabled) << "waiting switches the downloads on";
    } else {
      EXPECT_EQ(picture(), "122_adventureLevel.jpg");
    }
  }
}

TEST_F(AdventurePlay, ThreeFiftyUnlocksProLevelThirtyFiveThenTheEndWithTheFrontierKept) {
  putLevelFile(dir.path(), "350_adventureLevel.jpg", "Season1/005_adventureLevel.jpg");
  // 34 unlocks are counted and 350 / 10 = 35, so one is still due before the path can end.
  setProgress({350, 34, 350});
  play->openLevel(350);
  play->solve();
  ASSERT_TRUE(play->piece()->isNewHardcoreUnlockedActive);
  EXPECT_EQ(spriteOf("newHardcoreImage"), "350_adventureLevel.jpg") << "pro level 35 shows level 350's picture";
  play->runFor(1.6);
  play->tap("HideNewHardcoreUnlockedButton");
  ASSERT_TRUE(play->runUntil([&] { return play->isShown("thatsAllWindow"); }, 1));
  // There is no level 351, so the frontier must not move past 350.
  EXPECT_EQ(frontier(), 350);
  EXPECT_EQ(play->getInt(keys::hardcoreUnlockedInZenNumber, 0), 35);
  EXPECT_FALSE(play->isShown("CloudLoadingWindow"));
}

TEST_F(AdventurePlay, ProPictureMissingStillCountsTheUnlock) {
  // Pro level 6 stands at level 60; its picture is a download that has not come.
  putLevelFile(dir.path(), "006_hardcoreLevel.jpg", "Hardcore/001_hardcoreLevel.jpg");
  setProgress({60, 5, 61});
  play->openLevel(60);
  ASSERT_EQ(picture(), "006_hardcoreLevel.jpg");
  // The file is needed to open level 60 and is removed only then, so that it is the unlock window
  // that fails to find it.
  fs::remove(fs::path(dir.path()) / "006_hardcoreLevel.jpg");
  play->solve();
  EXPECT_TRUE(play->piece()->isNewHardcoreUnlockedActive);
  EXPECT_EQ(spriteOf("newHardcoreImage"), "");
  // The count rises from 5 to 6 without the picture; a missing file must not cost the player the
  // unlock.
  EXPECT_EQ(play->getInt(keys::hardcoreUnlockedInZenNumber, 0), 6);
}

// Reuses the fixture's helpers but starts the game at the screen size given by the parameter,
// width first.
class Tolerance : public AdventurePlay, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated";
    play = std::make_unique<Play>(dir.path(), GetParam().first, GetParam().second);
  }
};

TEST_P(Tolerance, ADropHalfTheClassicSquareAwaySucceedsAndOnePixelMoreFails) {
  play->openLevel(7);
  // Waits for the glide to end, so that it cannot interfere with the drops tested below.
  ASSERT_TRUE(play->runUntil([&] { return !play->piece()->isMovingPuzzle; }, 3));
  AdventurePieceImageLoader* p = play->piece();
  const float W = static_cast<float>(GetParam().first);
  // The tolerance grows with the square of the width, as the scale is itself W / 1080. Width 1080
  // gives 54 pixels, 540 gives 0.5 * 540 * 0.05 = 13.5, and 1440 gives 96.
  const float T = p->canvasScale * W * 0.05f;
  EXPECT_FLOAT_EQ(p->canvasScale, W / 1080);
  // A true place on whole pixels, so the offsets below are exact.
  p->truePosition = {400, 700, 0};
  // The misses come first because a hit marks the level solved. Four of them miss on one axis
  // only, which is enough to fail.
  for (Vec3 miss : {Vec3{400 + T + 1, 700, 0}, Vec3{400 - T - 1, 700, 0}, Vec3{400, 700 + T + 1, 0},
                    Vec3{400, 700 - T - 1, 0}, Vec3{400 + T + 1, 700 + T + 1, 0}}) {
    EXPECT_FALSE(p->CheckIsRight(miss, false)) << miss.x << "," << miss.y << " T=" << T;
    EXPECT_FALSE(p->isSolved);
  }
  // Off by the full tolerance on both axes at once. This corner would fall outside a circle of
  // that radius but belongs to the square.
  EXPECT_TRUE(p->CheckIsRight({400 + T, 700 - T, 0}, false)) << "T=" << T;
  EXPECT_TRUE(p->isSolved);
  EXPECT_FALSE(p->canSkip);
}

INSTANTIATE_TEST_SUITE_P(Screens, Tolerance,
                         ::testing::Values(std::pair{1080, 2340}, std::pair{540, 1170}, std::pair{1440, 2560}));

TEST_F(AdventurePlay, ArrowAfterSevenSecondsPointingHomeAndItsSwitchLastsAcrossARestart) {
  play->openLevel(3);
  AdventurePieceImageLoader* p = play->piece();
  // 6.8 seconds without the arrow, then 7.2 with it, bracket the seven seconds.
  play->runFor(6.8);
  EXPECT_FALSE(play->isShown("ArrowHint"));
  play->runFor(0.4);
  ASSERT_TRUE(play->isShown("ArrowHint"));
  Element* mask = play->find("Mask");
  Vec2 at = mask->screenCenter();
  // The expected angle runs from the piece's centre to its true place, within half a degree.
  EXPECT_NEAR(play->find("ArrowHint")->rotation(), arrowAngleDeg(at.x, at.y, p->truePosition.x, p->truePosition.y), 0.5);
  // The arrow sits beside the piece on the side of its place.
  Vec2 a = play->find("ArrowHint")->screenCenter();
  Vec3 home = p->truePosition;
  // Nearer to the true place than the piece itself, so the arrow stands on the right side of it.
  EXPECT_LT(std::hypot(a.x - home.x, a.y - home.y), std::hypot(at.x - home.x, at.y - home.y));

  play->tap("ArrowHintOffButton");
  EXPECT_FALSE(play->isShown("ArrowHint"));
  EXPECT_FALSE(StaticFields::arrowHintOn);
  // The switch is stored as well as set in memory, so that the next launch can find it.
  EXPECT_EQ(play->getInt(keys::arrowHintOn, 1), 0);
  // The next level shows none.
  play->solve();
  ASSERT_EQ(StaticFields::currentZenLevel, 4);
  play->runFor(8);
  EXPECT_FALSE(play->isShown("ArrowHint"));

  // Nor does a new run.
  play.reset();
  // Starts again on the same folder, after the first game is gone, so the stored switch is all the
  // new run has to go by.
  play = std::make_unique<Play>(dir.path());
  EXPECT_FALSE(StaticFields::arrowHintOn);
  play->openLevel(5);
  play->runFor(8);
  EXPECT_FALSE(play->isShown("ArrowHint"));
  EXPECT_FALSE(play->piece()->inspect()["arrowShown"].get<bool>());
}

TEST_F(AdventurePlay, ArrowHintOffFromTheStartShowsNoArrow) {
  // Set after the launch and before the level opens.
  StaticFields::arrowHintOn = false;
  play->openLevel(2);
  play->runFor(9);
  EXPECT_FALSE(play->isShown("ArrowHint"));
}

TEST_F(AdventurePlay, SkipDuringTheGlideSolvesForFreeAndLeavesThePieceUnarmed) {
  play->setInt(keys::coinsCount, 5);
  play->openLevel(7);
  play->events();
  // Makes sure the tap really lands while the piece is still gliding in.
  ASSERT_TRUE(play->piece()->isMovingPuzzle);
  play->tap("SkipButton");
  AdventurePieceImageLoader* p = play->piece();
  EXPECT_TRUE(p->isSolved);
  EXPECT_FALSE(p->canSkip);
  EXPECT_FALSE(p->isMovingPuzzle);
  auto ev = eventNames();
  EXPECT_TRUE(has(ev, "zen_level_skipped"));
  play->runFor(0.5);
  // The glide was cut short, so it never armed the drag panel again on the solved piece.
  auto* mover = play->find("MoverPanel")->getComponent<PieceMoverDragScript>();
  // isSuccess on the drag panel means that the piece counts as placed. If the glide had gone on to
  // its end, it would have armed the panel for dragging again.
  EXPECT_TRUE(mover->isSuccess);
  play->runFor(1);
  EXPECT_EQ(StaticFields::currentZenLevel, 8);
  EXPECT_EQ(play->getInt(keys::coinsCount, 0), 5) << "skipping costs nothing";
  // A second press on the new piece's skip button works again: the level is a new one.
  EXPECT_TRUE(play->piece()->canSkip);
}

TEST_F(AdventurePlay, PauseFreezesTheLevelAndResumeBringsItBack) {
  play->openLevel(6);
  AdventurePieceImageLoader* p = play->piece();
  // The timer does not run from the first moment, so the test waits until there is a running value
  // to freeze.
  ASSERT_TRUE(play->runUntil([&] { return p->timerOn; }, 3));
  play->runFor(1);
  play->tap("PauseButton");
  EXPECT_EQ(play->engine().timeScale(), 0);
  EXPECT_TRUE(play->isShown("PauseWindow"));
  EXPECT_FALSE(play->isShown("Interface"));
  EXPECT_EQ(play->find("Mask")->opacity(), 0);
  float frozen = p->timerValue;
  // Play goes on for two seconds of frames, but with the time scale at 0 the level's timer must
  // not advance.
  play->runFor(2);
  EXPECT_EQ(p->timerValue, frozen);
  EXPECT_EQ(play->find("Mask")->opacity(), 0) << "the nearness hint does not bring the piece back while paused";

  play->tap("ResumeButton");
  EXPECT_EQ(play->engine().timeScale(), 1);
  EXPECT_FALSE(play->isShown("PauseWindow"));
  EXPECT_TRUE(play->isShown("Interface"));
  // The nearness hint gives between 0.5 and 0.9, so anything above 0.45 means that the piece is
  // back, wherever it stands.
  EXPECT_GT(play->find("Mask")->opacity(), 0.45f);
  play->runFor(1);
  // One second of play, plus one frame of 1/60 second for the tap; the margin of 0.05 allows about
  // three frames.
  EXPECT_NEAR(p->timerValue, frozen + 1 + 1.0 / 60, 0.05);
}

TEST_F(AdventurePlay, TheCrossLeavesForTheMenuAndReportsTheExit) {
  play->openLevel(9);
  play->events();
  play->tap("PauseButton");
  play->tap("CrossButton");
  EXPECT_EQ(play->engine().sceneName(), "MainMenu");
  // Leaving from the pause has to set the time scale back to 1, or the menu would open with time
  // standing still.
  EXPECT_EQ(play->engine().timeScale(), 1);
  EXPECT_TRUE(has(eventNames(), "level_9_cross_exit"));
}

TEST_F(AdventurePlay, NearnessMakesThePieceMoreTransparentCloseToItsPlace) {
  play->openLevel(4);
  AdventurePieceImageLoader* p = play->piece();
  ASSERT_TRUE(play->runUntil([&] { return !p->isMovingPuzzle; }, 3));
  play->frames(1);
  // Far from its place the piece has its highest opacity, 0.9.
  EXPECT_FLOAT_EQ(play->find("Mask")->opacity(), 0.9f);
  // Half a world unit (50 pixels) from its place.
  Vec3 home = play->engine().screenToWorld(p->truePosition);
  // Positions are set in world units, so the true place is converted from screen pixels first. At
  // a distance of 0.5 the opacity is 0.5 + 0.4 * 0.5 = 0.7.
  play->find("Mask")->setPosition({home.x + 0.5f, home.y, 0});
  play->frames(1);
  EXPECT_NEAR(play->find("Mask")->opacity(), 0.7f, 1e-4);
}

TEST_F(AdventurePlay, LevelPicturesFromThePackageOrTheDataFolderOrTheLoadMoreWindow) {
  play->openLevel(7);
  EXPECT_EQ(picture(), "Season1/007_adventureLevel.jpg");
  EXPECT_FALSE(play->isShown("LoadMoreLevelsWindow"));
  // The crop keeps the screen's proportions and lies inside the picture.
  Json crop = play->images()->inspect();
  EXPECT_NEAR(crop["cropWidth"].get<float>() / crop["cropHeight"].get<float>(), 1080.f / 2340, 1e-3);
  // The texture's name is the bare file name, while picture() includes the package folder.
  EXPECT_EQ(spriteOf("BackgroundImage"), "007_adventureLevel.jpg");

  // Level 60 needs pro picture 006, which is neither in the package nor in the data folder yet.
  play->openLevel(60);
  EXPECT_TRUE(play->isShown("LoadMoreLevelsWindow"));
  EXPECT_FALSE(play->piece()->canSkip) << "no level starts without its picture";

  // Once it has arrived, trying again shows it.
  putLevelFile(dir.path(), "006_hardcoreLevel.jpg", "Hardcore/001_hardcoreLevel.jpg");
  play->tap("TryAgainButton");
  // Trying again looks for the file anew and starts the level in place, without loading the scene
  // again.
  EXPECT_EQ(picture(), "006_hardcoreLevel.jpg");
  EXPECT_FALSE(play->isShown("LoadMoreLevelsWindow"));
  EXPECT_TRUE(play->piece()->canSkip);

  // A file that is there but is no picture: the same safe window, and a log line.
  std::ofstream(fs::path(dir.path()) / "061_adventureLevel.jpg") << "not a jpeg";
  // Finding the file is not enough: it also has to decode, or the level is treated as not there.
  play->openLevel(61);
  EXPECT_TRUE(play->isShown("LoadMoreLevelsWindow"));

  play->tap("LoadMoreButton");
  // The flag tells the menu why it was opened, so it is set before the scene changes.
  EXPECT_TRUE(StaticFields::toMenuToLoadLevels);
  EXPECT_EQ(play->engine().sceneName(), "MainMenu");
}

TEST_F(AdventurePlay, EveryLevelReportsItsStartAndFinishWithItsNumber) {
  // Frontier 30 makes level 12 a replay, which still reports its start and finish but not a newly
  // reached level.
  setProgress({30, 3, 50});
  play->openLevel(12);
  auto started = eventNames();
  EXPECT_TRUE(has(started, "level_start {\"level_number\":\"12\"}"));
  play->solve();
  auto ev = eventNames();
  EXPECT_TRUE(has(ev, "level_finish {\"level_number\":\"12\"}"));
  EXPECT_TRUE(has(ev, "level_start {\"level_number\":\"13\"}"));
  EXPECT_FALSE(has(ev, "user_zen_level=13")) << "a replay does not reach a new level";
  bool spent = false;
  // Compares only the start of the name, as the time after the equals sign depends on the run.
  for (auto& e : ev) spent = spent || e.rfind("level_12_average_time=", 0) == 0;
  EXPECT_TRUE(spent);
}

TEST_F(AdventurePlay, OnlyOneLevelPictureStaysDecoded) {
  // Levels 21 to 26 lie behind the frontier and hold no multiple of ten, so no unlock or waiting
  // window adds a picture of its own.
  setProgress({30, 3, 50});
  play->openLevel(21);
  play->solve();
  // Measured after the first change of level, so the total already reflects one picture having
  // replaced another.
  size_t afterOne = play->engine().images().bytes();
  for (int i = 0; i < 4; ++i) play->solve();
  EXPECT_EQ(StaticFields::currentZenLevel, 26);
  // Four more levels leave the same number of bytes. A picture that was kept would raise the total
  // with each level.
  EXPECT_EQ(play->engine().images().bytes(), afterOne);
}

}  // namespace
