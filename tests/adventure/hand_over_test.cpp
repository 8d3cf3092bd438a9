// The one-shot hand-over flags of the global state, each carried across the scene change it is for:
// set by the screen that leaves, acted on and cleared by the screen that opens, and spent after that.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "adventure/adventure_piece_image_loader.h"
#include "adventure_test_support.h"
#include "onboarding/onboarding_piece_image_loader.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// The tutorial's piece dragged onto its hole, as a finger would.
void solveTutorial(Play& play) {
  auto* piece = play.engine().findComponent<OnboardingPieceImageLoader>();
  ASSERT_TRUE(piece);
  ASSERT_TRUE(play.runUntil([&] { return !piece->isMovingPuzzle; }, 3));
  Vec2 from = play.find("Mask")->screenCenter();
  Vec3 to = piece->truePosition;
  play.engine().pointerPress(from.x, from.y);
  play.frames(1);
  play.engine().pointerMove(to.x, to.y);
  play.runFor(0.2);
  play.engine().pointerRelease(to.x, to.y);
  play.frames(1);
  ASSERT_TRUE(piece->inspect()["isSolved"].get<bool>());
}

}  // namespace

TEST(HandOver, EachOneShotFlagIsSpentByTheScreenItIsFor) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated (make check does it)";
  struct Case {
    const char* flag;
    bool* value;
    std::function<void(Play&)> leave;  // plays the leaving screen up to the scene change
    const char* shownOnArrival;        // what the opening screen shows for it
    bool firstLaunch;                  // the tutorial not played yet: the game opens on it
  };
  const Case cases[] = {
      {"toMenuToLoadLevels", &StaticFields::toMenuToLoadLevels,
       [](Play& play) {
         play.setInt(keys::currentAdventureLevel, 60);
         play.setInt(keys::lastDownloadedClassicLevelNumber, 50);
         play.openLevel(60);  // its picture is not on the device
         play.tap("LoadMoreButton");
       },
       "AdventureLevelsWindow", false},
      {"isShowProModeIntroduction", &StaticFields::isShowProModeIntroduction,
       [](Play& play) {
         play.setInt(keys::currentAdventureLevel, 10);
         play.setInt(keys::lastDownloadedClassicLevelNumber, 50);
         play.openLevel(10);
         play.solve();
         play.runFor(0.6);
         play.tap("HideNewHardcoreUnlockedButton");
       },
       "ProModeIntroductionWindow", false},
      {"isShowOnboardingCompleted", &StaticFields::isShowOnboardingCompleted,
       [](Play& play) {
         ASSERT_TRUE(play.runUntil([&] { return play.engine().sceneName() == "OnboardingScreen"; }, 3));
         play.frames(2);
         solveTutorial(play);
       },
       "OnboardingCompletedWindow", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    TempDir dir("hand-over");
    Play play(dir.path(), 1080, 2340, 7, {}, [&c](Prefs& prefs) {
      if (!c.firstLaunch) prefs.setInt(keys::onboardingProgress, 1);
    });
    ASSERT_FALSE(*c.value);
    c.leave(play);
    ASSERT_TRUE(play.runUntil([&] { return play.engine().sceneName() == "MainMenu"; }, 3));
    // The opening screen acts on the flag and clears it (some flags live for a single frame).
    EXPECT_TRUE(play.runUntil([&] { return !*c.value && play.isShown(c.shownOnArrival); }, 2));
    // Spent: the next visit of the menu shows nothing for it.
    play.engine().loadScene("MainMenu");
    play.frames(3);
    EXPECT_FALSE(*c.value);
    EXPECT_FALSE(play.isShown(c.shownOnArrival));
  }
}
