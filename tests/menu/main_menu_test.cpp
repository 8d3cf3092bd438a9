// The main menu on the headless engine: the mode buttons, the play buttons' pictures, Play, the badges.
#include <gtest/gtest.h>

#include "menu/main_canvas_handler.h"
#include "menu/main_menu_canvas.h"
#include "platform/http/http_client.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_services.h"
#include "platform/texture.h"
#include "pro/pro_screen_pictures.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"

namespace qm {
namespace {

using test::contains;
using test::GameRun;

// Gives the bare file name, or an empty string when there is no sprite or no texture. It cannot
// tell a package picture from a download of the same name; the two source helpers below can.
std::string spriteFile(Element& e) { return e.sprite() && e.sprite()->texture ? e.sprite()->texture->name : ""; }

// Where the menu read a button's picture: the package path, or the name in the app data folder.
std::string adventureSource(GameRun& run) { return run.component<MainCanvasHandler>()->inspect()["adventureBackFile"]; }
std::string hardcoreSource(GameRun& run) { return run.component<MainCanvasHandler>()->inspect()["hardcoreBackFile"]; }

TEST(MainMenu, FirstLaunchGoesToTheTutorialUnderTheBlackCover) {
  GameRun run;
  // Calls the game's own start, because GameRun::start would run two frames and the scene would
  // already have changed before the first checks.
  run.game().start();
  EXPECT_EQ(run.engine().sceneName(), "MainMenu");
  EXPECT_TRUE(run.find("BlackLoadingScreen").activeSelf());
  run.frames(1);
  EXPECT_EQ(run.engine().sceneName(), "OnboardingScreen");
}

TEST(MainMenu, OpensOnTheAdventureWithItsMusic) {
  GameRun run;
  run.pastTutorial(12);
  run.prefs().setInt(keys::coinsCount, 1234);
  run.start();
  auto* menu = run.component<MainCanvasHandler>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(run.find("BlackLoadingScreen").activeSelf());
  EXPECT_EQ(*run.find("lastAdventureLevelLabel").textString(), "LEVEL 12");
  EXPECT_EQ(*run.find("CoinsCountText").textString(), "1234");
  EXPECT_TRUE(run.find("PlayButton").activeInHierarchy());
  EXPECT_FALSE(run.find("HardcorePlayButton").activeInHierarchy());
  EXPECT_FALSE(run.find("tryToReachLabel").activeSelf());
  EXPECT_FALSE(run.find("completeLevel10Label").activeSelf());
  EXPECT_TRUE(run.find("ZenLeft").activeSelf());
  EXPECT_FALSE(run.find("AdventureLeft").activeSelf());
  EXPECT_FALSE(run.find("newHardcorsLabel").activeSelf());
  EXPECT_TRUE(contains(run.sounds(), "MainMenuMusic"));
  // Both backgrounds overhang the 1080 × 2340 screen by 5 %.
  EXPECT_EQ(run.find("PlayButtonBack").size(), (Vec2{1134, 2457}));
  // The pro background gets its size even while its button is hidden: 1080 × 1.05 = 1134 and 2340
  // × 1.05 = 2457.
  EXPECT_EQ(run.find("HardcorePlayButtonBack").size(), (Vec2{1134, 2457}));
}

TEST(MainMenu, LockedProModeAtLevelTenPlaysTheLabelInstead) {
  GameRun run;
  run.pastTutorial(10);
  // A pro level is unlocked, so the adventure level alone keeps the mode locked here; at level 11
  // the same button switches.
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 1);
  run.start();
  Element& label = run.find("completeLevel10Label");
  ASSERT_TRUE(label.activeSelf());
  // Reading the vibrations also empties the list, so the comparison below sees only those of the
  // tap.
  run.vibrations();
  run.tap("ProModeImage");
  EXPECT_EQ(StaticFields::CurrentMode, "Classic");
  EXPECT_EQ(run.vibrations(), std::vector<std::string>{"refusal"});
  ASSERT_TRUE(label.animator);
  EXPECT_TRUE(contains(label.animator->history, MainCanvasHandler::kLockedLabelAnim));
  // Fade in over 0.3 s, hold 1.5 s, fade out over 0.6 s.
  run.runFor(0.35);
  EXPECT_FLOAT_EQ(label.opacity(), 1);
  // Now 0.35 + 1.4 = 1.75 s in, shortly before the hold ends at 1.8 s.
  run.runFor(1.4);
  EXPECT_FLOAT_EQ(label.opacity(), 1);
  // At 2.15 s the label is inside the fade-out from 1.8 to 2.4 s, with roughly 0.4 of its opacity
  // left.
  run.runFor(0.4);
  EXPECT_GT(label.opacity(), 0);
  EXPECT_LT(label.opacity(), 1);
  // At 2.65 s the whole 2.4 s sequence is over.
  run.runFor(0.5);
  EXPECT_FLOAT_EQ(label.opacity(), 0);
  // A second press restarts the sequence from an invisible label.
  run.tap("ProModeImage");
  // A tap lasts two frames, at most about 0.03 s of the 0.3 s fade-in, so the opacity can have
  // reached only about 0.11.
  EXPECT_LT(label.opacity(), 0.2f);
  EXPECT_TRUE(run.component<MainCanvasHandler>()->isRunning(run.component<MainCanvasHandler>()->showLabelCoroutine));
}

// While the menu offers pro play, the pro screen's interface is decoded behind its frames, so that
// opening a level builds its screen from pictures already held.
TEST(MainMenu, OfferingProPlayDecodesTheProScreensInterfaceAhead) {
  GameRun run;
  run.pastTutorial(11);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 1);
  run.start();
  // With the two frames inside start() this makes four, by which time the whole list of pictures
  // must be held.
  run.frames(2);
  for (const std::string& path : proScreenPictures()) EXPECT_TRUE(run.engine().images().heldAsset(path)) << path;
}

TEST(MainMenu, ProButtonSwitchesFromLevelEleven) {
  GameRun run;
  run.pastTutorial(11);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 1);
  // The badge count is stored separately from the number of unlocked levels, and its text is the
  // label's first child.
  run.prefs().setInt(keys::newUnlockedHardcors, 1);
  run.start();
  EXPECT_FALSE(run.find("completeLevel10Label").activeSelf());
  run.vibrations();
  run.tap("ProModeImage");
  EXPECT_EQ(StaticFields::CurrentMode, "Hardcore");
  EXPECT_EQ(run.vibrations(), std::vector<std::string>{"light"});
  EXPECT_FALSE(run.find("PlayButton").activeInHierarchy());
  EXPECT_TRUE(run.find("HardcorePlayButton").activeInHierarchy());
  EXPECT_TRUE(run.find("tryToReachLabel").activeSelf());
  EXPECT_FALSE(run.find("LevelLabelPanel").activeSelf());
  EXPECT_TRUE(run.find("AdventureLeft").activeSelf());
  EXPECT_FALSE(run.find("ZenRight").activeSelf());
  // No pro level is completed, so the list stands at its first picture, which comes from the
  // package.
  EXPECT_EQ(hardcoreSource(run), "Hardcore/001_hardcoreLevel.jpg");
  EXPECT_EQ(spriteFile(run.find("HardcorePlayButtonBack")), "001_hardcoreLevel.jpg");
  EXPECT_TRUE(run.find("newHardcorsLabel").activeSelf());
  EXPECT_EQ(*run.find("newHardcorsLabel").child(0)->textString(), "1");

  // The classic button brings the adventure back, with the level read afresh.
  run.prefs().setInt(keys::currentAdventureLevel, 13);
  // In pro mode this button only switches back; pressed in classic mode it starts play. The label
  // must show the 13 stored just now, not the 11 the menu opened with.
  run.tap("ZenModeImage");
  EXPECT_EQ(StaticFields::CurrentMode, "Classic");
  EXPECT_TRUE(run.find("PlayButton").activeInHierarchy());
  EXPECT_EQ(*run.find("lastAdventureLevelLabel").textString(), "LEVEL 13");
}

TEST(MainMenu, NoProLevelOnlyRefuses) {
  GameRun run;
  run.pastTutorial(11);
  run.start();
  run.vibrations();
  run.tap("ProModeImage");
  EXPECT_EQ(StaticFields::CurrentMode, "Classic");
  // With no pro level unlocked the tap gives the light vibration and then the refusal, unlike the
  // press at level 10 with one unlocked, which gives the refusal alone.
  EXPECT_EQ(run.vibrations(), (std::vector<std::string>{"light", "refusal"}));
  EXPECT_TRUE(run.find("PlayButton").activeInHierarchy());
  EXPECT_TRUE(run.find("ProLockIcon").activeSelf());
}

TEST(MainMenu, ClassicButtonInClassicModePlays) {
  GameRun run;
  run.pastTutorial(5);
  run.start();
  // Empties the recorded sounds, so that EnterZenSound below can only come from the tap.
  run.sounds();
  run.tap("ZenModeImage");
  Element& play = run.find("PlayButton");
  ASSERT_TRUE(play.animator);
  EXPECT_TRUE(contains(play.animator->history, "PlayButtonExpand"));
  EXPECT_FALSE(play.child(2)->activeSelf());
  EXPECT_EQ(play.child(1)->color(), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(contains(run.sounds(), "EnterZenSound"));
  // Cleared by hand after the tap, so the 5 found later shows that the level is written when the
  // delayed opening happens and not at the press.
  StaticFields::currentZenLevel = 0;
  // The scene changes about a second after the tap: still the menu after 0.9 s, the level after
  // 1.1 s.
  run.runFor(0.9);
  EXPECT_EQ(run.engine().sceneName(), "MainMenu");
  run.runFor(0.2);
  EXPECT_EQ(StaticFields::currentZenLevel, 5);
  EXPECT_EQ(run.engine().sceneName(), "AdventureGameplayScreen");
}

TEST(MainMenu, ProButtonInProModeOpensTheList) {
  GameRun run;
  run.pastTutorial(21);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 2);
  // Set after the GameRun is constructed, which resets the statics, and before start, when the
  // menu reads the mode.
  StaticFields::CurrentMode = "Hardcore";
  run.start();
  Element& list = run.find("HardcoreSelectWindow");
  EXPECT_FALSE(list.activeSelf());
  EXPECT_FALSE(run.find("ProLockIcon").activeSelf());
  run.tap("ProModeImage");
  EXPECT_TRUE(list.activeSelf());
  EXPECT_EQ(StaticFields::CurrentMode, "Hardcore");
  EXPECT_EQ(run.component<MainCanvasHandler>()->inspect()["lastAction"], "OpenSelection");
}

TEST(MainMenu, ArrivingForTheLevelMapOpensIt) {
  GameRun run;
  run.pastTutorial(14);
  StaticFields::toMenuToLoadLevels = true;
  run.start();
  // The menu clears the request as it acts on it; a flag left set would open the map on the next
  // visit too.
  EXPECT_FALSE(StaticFields::toMenuToLoadLevels);
  EXPECT_TRUE(run.find("AdventureLevelsWindow").activeSelf());
  // A later visit does not open it again.
  run.tap("CloseLevelsButton");
  run.engine().loadScene("MainMenu");
  run.frames(2);
  EXPECT_FALSE(run.find("AdventureLevelsWindow").activeSelf());
}

TEST(MainMenu, PlayChoosesTheLastDownloadedSeason) {
  GameRun run;
  run.pastTutorial(5);
  // The last entry of the list is chosen, along with that season's own stored level: 4 for season
  // 3, not the 6 of season 1.
  run.prefs().setStringArray(keys::downloadedSeasons, {"1", "3"});
  run.prefs().setInt(keys::seasonCurrentLevel(1), 6);
  run.prefs().setInt(keys::seasonCurrentLevel(3), 4);
  run.start();
  run.tap("PlayButton");
  EXPECT_EQ(StaticFields::currentChosenSeason, "3");
  EXPECT_EQ(StaticFields::currentChosenLevel, 4);
}

// One row of the picture rule: an adventure level, an optional download, and the source the menu
// must pick.
struct BackCase {
  int level;
  const char* download;  // file put into the app data folder first, or null
  const char* expected;  // the package path or the app data name the picture is read from
};
// GoogleTest finds this by argument-dependent lookup and uses it to name the case in its messages;
// otherwise it would print the struct's raw bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << "level " << c.level; }

// Empty on purpose: it only ties the suite to its parameter type.
class PlayButtonPicture : public ::testing::TestWithParam<BackCase> {};

TEST_P(PlayButtonPicture, FollowsTheLevelFileRule) {
  const BackCase& c = GetParam();
  GameRun run;
  run.pastTutorial(c.level);
  // The same package picture is copied whatever the case, since only the file name decides which
  // source is chosen.
  if (c.download) run.putDownloaded("Season1/001_adventureLevel.jpg", c.download);
  run.start();
  Element& back = run.find("PlayButtonBack");
  EXPECT_EQ(adventureSource(run), c.expected);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a plain download name is
  // compared whole.
  EXPECT_EQ(spriteFile(back), std::string(c.expected).substr(std::string(c.expected).rfind('/') + 1));
  ASSERT_TRUE(back.sprite());
  // The window has the screen's shape and its offset is handed to the adventure level.
  Rect r = back.sprite()->rect;
  EXPECT_NEAR(r.h / r.w, 2340.f / 1080, 1e-3);
  // The crop's corner is left in the statics so that the level can open on the same part of the
  // picture.
  EXPECT_FLOAT_EQ(StaticFields::initialZenMarginX, r.x);
  EXPECT_FLOAT_EQ(StaticFields::initialZenMarginY, r.y);
  EXPECT_GE(r.x, 0);
  // The small tolerance allows for float rounding when the crop reaches the right edge of the
  // texture.
  EXPECT_LE(r.x + r.w, back.sprite()->texture->width + 1e-3);
}

// Levels 40, 50 and 60 show the pro picture numbered level / 10, so 40 gives 004, whereas 330
// keeps its own adventure picture although it is a multiple of ten. Levels 49 and 51 use their own
// number, the first from the package and the second from the data folder.
INSTANTIATE_TEST_SUITE_P(Levels, PlayButtonPicture,
                         ::testing::Values(BackCase{40, nullptr, "Hardcore/004_hardcoreLevel.jpg"},
                                           BackCase{60, "006_hardcoreLevel.jpg", "006_hardcoreLevel.jpg"},
                                           BackCase{330, "330_adventureLevel.jpg", "330_adventureLevel.jpg"},
                                           BackCase{51, "051_adventureLevel.jpg", "051_adventureLevel.jpg"},
                                           BackCase{49, nullptr, "Season1/049_adventureLevel.jpg"},
                                           BackCase{50, nullptr, "Hardcore/005_hardcoreLevel.jpg"}));

TEST(MainMenu, MissingPictureKeepsTheButtonUsable) {
  GameRun run;
  run.pastTutorial(60);  // pro picture 6 is not downloaded
  run.start();
  EXPECT_EQ(run.find("PlayButtonBack").sprite(), nullptr);
  // -1 means that no crop was handed over. It cannot be mistaken for a real corner, whose
  // coordinates are zero or more.
  EXPECT_FLOAT_EQ(StaticFields::initialZenMarginX, -1);
  EXPECT_TRUE(run.find("PlayButton").activeInHierarchy());
}

TEST(MainMenu, ProButtonShowsTheNextLevelOfTheList) {
  GameRun run;
  run.pastTutorial(80);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 7);
  // The completed count serves as a zero-based index into the list, so 2 selects its third entry,
  // 002. Counting pro pictures without the gift would give 003 instead.
  run.prefs().setInt(keys::completedLevelsCount, 2);
  // Position 2 holds a gift picture: the list is 001, lootbox 017, 002, 003 …
  run.prefs().setIntArray(keys::unlockedHardcoreIndexes, {2});
  run.prefs().setIntArray(keys::myLootboxOrderArray, {17, 4, 9});
  StaticFields::CurrentMode = "Hardcore";
  run.start();
  EXPECT_EQ(hardcoreSource(run), "Hardcore/002_hardcoreLevel.jpg");
  Rect r = run.find("HardcorePlayButtonBack").sprite()->rect;
  // The pro crop starts at the picture's corner, while an adventure crop may have an offset.
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_NEAR(r.h / r.w, 2340.f / 1080, 1e-3);
}

TEST(MainMenu, DownloadedProPictureIsCutFromItsCornerWithinThePicture) {
  GameRun run;
  run.pastTutorial(80);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 7);
  // Five completed levels lead to the sixth picture, 006, which is read from the data folder under
  // the name given below.
  run.prefs().setInt(keys::completedLevelsCount, 5);
  run.putDownloaded("Season1/001_adventureLevel.jpg", "006_hardcoreLevel.jpg");
  StaticFields::CurrentMode = "Hardcore";
  run.start();
  Element& back = run.find("HardcorePlayButtonBack");
  EXPECT_EQ(hardcoreSource(run), "006_hardcoreLevel.jpg");
  Rect r = back.sprite()->rect;
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_LE(r.w, back.sprite()->texture->width);
  EXPECT_LE(r.h, back.sprite()->texture->height);
  // The shape is that of the enlarged background. 2457 / 1134 equals 2340 / 1080, because both
  // sides grow by the same 5 %.
  EXPECT_NEAR(r.h / r.w, 2457.f / 1134, 1e-3);
}

TEST(MainMenu, DailyStyleToggleFlipsItsCaption) {
  GameRun run;
  run.pastTutorial();
  run.start();
  auto* menu = run.component<MainCanvasHandler>();
  EXPECT_EQ(*menu->DailyChangeModeText->textString(), "Daily: stack");
  // The handler is called directly, without a tap. After the statics are reset the style is the
  // stack, so one call must turn the flag off and change the caption.
  menu->OnPressChangeDailyMode();
  EXPECT_FALSE(StaticFields::isColodaDaily);
  EXPECT_EQ(*menu->DailyChangeModeText->textString(), "Daily: chests");
}

TEST(MainMenu, BadgeFollowsTheStoredCount) {
  GameRun run;
  run.pastTutorial(21);
  run.prefs().setInt(keys::newUnlockedHardcors, 2);
  run.start();
  auto* menu = run.component<MainCanvasHandler>();
  EXPECT_TRUE(run.find("newHardcorsLabel").activeSelf());
  EXPECT_EQ(*run.find("newHardcorsLabel").child(0)->textString(), "2");
  run.prefs().setInt(keys::newUnlockedHardcors, 0);
  // The stored count changed while the menu was open; this call reads it again, and a count of 0
  // hides the badge.
  menu->SetupNewUnlockedHardcors();
  EXPECT_FALSE(run.find("newHardcorsLabel").activeSelf());
}

TEST(MainMenu, OneMenuOverlaySurvivesReturns) {
  GameRun run;
  run.pastTutorial();
  run.start();
  // Two reloads after the first start make three visits to the menu scene; an overlay added on
  // each visit would be counted three times.
  for (int i = 0; i < 2; ++i) {
    run.engine().loadScene("MainMenu");
    run.frames(2);
  }
  int overlays = 0;
  run.engine().forEachLiveElement([&](Element& e) {
    if (e.getComponent<MainMenuCanvas>()) ++overlays;
  });
  EXPECT_EQ(overlays, 1);
  // The surviving overlay hangs under the persistent root, which scene loads leave in place.
  Element* kept = run.engine().persistentRoot().findInChildren("MainMenuCanvas");
  ASSERT_NE(kept, nullptr);
}

TEST(MainMenu, AStartOnAnotherScreenRunsStartUpAndOpensTheStoredLevel) {
  GameRun run;
  run.pastTutorial(12);
  run.prefs().setBool(keys::vibrateOn, false);
  // Takes the place of start(), so nothing has passed through the menu and the stored level has to
  // be read on this path as well.
  ASSERT_TRUE(run.game().startAt("AdventureGameplayScreen"));
  run.runFor(1.5);
  EXPECT_EQ(run.engine().sceneName(), "AdventureGameplayScreen");
  EXPECT_FALSE(StaticFields::vibrateOn) << "the stored switches were copied as in a normal start";
  EXPECT_EQ(StaticFields::currentZenLevel, 12);
  EXPECT_EQ(*run.find("currentLevelLabel").textString(), "LEVEL 12");
  // An unknown screen name is reported by the return value.
  EXPECT_FALSE(run.game().startAt("NoSuchScreen"));
}

TEST(MainMenu, StartUpStartsAnalyticsOnceOnlineAndTheWindowsVisibilityDrivesTheClock) {
  GameRun run;
  run.pastTutorial();
  // Must come before start, since GameRun leaves the network off and this test needs start-up to
  // happen online.
  run.game().http().setOffline(false);
  run.start();
  run.runFor(0.5);
  auto& services = PlatformServices::of(run.engine());
  EXPECT_TRUE(services.events().isInitialized());
  int activations = 0;
  // Each comparison adds 0 or 1, so the sum is the number of activation events in the feed.
  for (auto& e : services.analytics().takeFeed()) activations += e.name == EventsService::kActivation;
  EXPECT_EQ(activations, 1);
  run.engine().notifyVisibility(false);
  EXPECT_EQ(run.engine().timeScale(), 0.f) << "hidden: the game clock stops";
  run.engine().notifyVisibility(true);
  EXPECT_EQ(run.engine().timeScale(), 1.f);
}

TEST(MainMenu, PlayOpensItsLevelOnTheCropItsCardShowedAndTheNextLevelOnItsOwn) {
  GameRun run;
  run.pastTutorial(3);
  run.start();
  run.runFor(0.5);
  // Copied before the tap, because the level takes the offsets over and sets the static back to
  // -1.
  const float handedX = StaticFields::initialZenMarginX, handedY = StaticFields::initialZenMarginY;
  // Rules out the -1 that stands for no crop; without this the comparison further down could match
  // on two missing values.
  ASSERT_GE(handedX, 0.f);
  ASSERT_GE(handedY, 0.f);
  run.tap("PlayButton");
  run.runFor(2);
  ASSERT_EQ(run.engine().sceneName(), "AdventureGameplayScreen");
  // The loader is found by its class name and read through inspect, so this test needs no header
  // for its type.
  auto* images = run.engine().findComponentByClass("AdventureImageLoader");
  ASSERT_TRUE(images);
  Json first = images->inspect();
  EXPECT_FLOAT_EQ(first["marginX"].get<float>(), handedX);
  EXPECT_FLOAT_EQ(first["marginY"].get<float>(), handedY);
  // With the offset back at -1 the next level finds no handed crop and has to choose its own.
  EXPECT_EQ(StaticFields::initialZenMarginX, -1.f) << "handed over once";
}

}  // namespace
}  // namespace qm
