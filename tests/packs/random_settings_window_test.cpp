// The random play settings window's season and pack rows under a finger, and the pack selection
// window's count.
#include <gtest/gtest.h>

#include "feedback/screen_builder.h"
#include "feedback/vibro_handler.h"
#include "packs/random_settings_window.h"
#include "packs/random_settings_window_handler.h"
#include "packs/select_pack_window_handler.h"
#include "state/store_keys.h"
#include "tests/support/screen_fixture.h"

namespace qm {
namespace {

using testkit::packPicture;
using testkit::packWithPictures;

// The settings window over the headless engine, tapped as a finger taps it.
struct RandomSettingsWindowTest : ::testing::Test {
  // The engine and store live as long as one test, so nothing a test stores reaches the next
  // through them.
  testkit::ScreenEngine env{testkit::scratchDir("assets")};
  Engine& e = *env.engine;
  Prefs& prefs = *env.prefs;
  // Filled in by the scene builder in SetUp, so it is null until the scene has loaded.
  RandomSettingsWindowHandler* window = nullptr;

  void SetUp() override {
    // The tests read the vibrations a tap leaves behind, so the scene carries a VibroHandler
    // beside the window.
    e.registerScene({"Test", 9, [this](Element& r) {
                       r.addChild("VibroHandler").addComponent<VibroHandler>();
                       window = &buildRandomSettingsWindow(ScreenBuilder(e), r);
                     }});
    e.loadScene("Test");
    env.frames(1);
  }
  void open() {
    // Closing first lets a test call this again on an open window and have the rows read the store
    // afresh.
    window->CloseRandomSettingsWindow();
    window->OpenRandomSettingsWindow();
    env.frames(20);  // past the pop-in
    // Drained here so that a later check sees just the vibrations of its own tap.
    e.takeVibrations();
  }
  void tap(const std::string& name) {
    // The centre is read once, so the release lands where the press did even if the tap changes
    // the layout.
    Vec2 p = e.find(name).screenCenter();
    e.pointerPress(p.x, p.y);
    env.frames(1);
    e.pointerRelease(p.x, p.y);
    env.frames(1);
  }
  bool shown(const std::string& name) { return e.find(name).activeInHierarchy(); }
  // The result is dereferenced unchecked, so the name must belong to an element with text.
  std::string text(const std::string& name) { return *e.find(name).textString(); }
};

TEST_F(RandomSettingsWindowTest, ADownloadedSeasonIsOnUntilTouchedThenToggles) {
  prefs.setStringArray(keys::downloadedSeasons, {"2"});
  // The stored value is not the number shown: 4 reads as 15 levels here, and 1 reads as 0 in the
  // next test.
  prefs.setInt(keys::seasonCurrentLevel(2), 4);
  open();
  EXPECT_EQ(text("Season2Levels"), "15\nLEVELS");
  EXPECT_TRUE(shown("Season2Tick"));
  EXPECT_FALSE(shown("Season2Cross"));
  EXPECT_FALSE(shown("Season2Lock"));
  // Kept as a reference, so the loop can compare totals without knowing the number.
  const std::string totalOn = text("TotalLevelsText");

  struct Step {
    bool tick;
    std::vector<std::string> listed;
  };
  // Off without being listed, then listed (on), then out of the list (off).
  for (Step s : {Step{false, {}}, Step{true, {"2"}}, Step{false, {}}}) {
    tap("Season2Panel");
    EXPECT_EQ(shown("Season2Tick"), s.tick);
    EXPECT_EQ(shown("Season2Cross"), !s.tick);
    EXPECT_EQ(prefs.getStringArray(keys::randomSeasons), s.listed);
    // An empty list means on before the first touch and off after it, and this flag tells the two
    // apart.
    EXPECT_TRUE(prefs.getBool(keys::seasonRandomChanged(2)));
    EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"light"});
    EXPECT_EQ(text("TotalLevelsText") == totalOn, s.tick) << "the total follows the switch";
  }
  // Shown again, the row reads what the store holds.
  open();
  EXPECT_TRUE(shown("Season2Cross"));
}

TEST_F(RandomSettingsWindowTest, LockedSeasonsRefuseAndSeasonOneIsAlwaysSwitchable) {
  prefs.setInt(keys::seasonCurrentLevel(3), 6);  // bought levels, but the season is not on the device
  prefs.setStringArray(keys::downloadedSeasons, {"2"});
  prefs.setInt(keys::seasonCurrentLevel(2), 1);  // on the device, nothing solved
  open();
  // Each season lacks one of the two conditions: season 2 has no solved levels, season 3 is not
  // downloaded.
  for (const std::string s : {"2", "3"}) {
    const std::string row = "Season" + s;
    EXPECT_TRUE(shown(row + "Lock")) << row;
    EXPECT_FALSE(shown(row + "Tick") || shown(row + "Cross") || shown(row + "Levels")) << row;
    EXPECT_LT(e.find(row + "Title").text->color.r, 0.9f) << row << " has a grey title";
    tap(row + "Panel");
    EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"refusal"}) << row;
    // A refused tap must not mark the season as touched, or its default of being on would be lost.
    EXPECT_FALSE(prefs.hasKey(keys::seasonRandomChanged(s))) << row;
  }
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 0") << "season 3's levels are not drawn, so not counted";

  // Season 1 is not in the downloaded list and has nothing solved, yet it has a switch instead of
  // a lock.
  EXPECT_EQ(text("Season1Levels"), "0\nLEVELS");
  EXPECT_TRUE(shown("Season1Tick"));
  tap("Season1Panel");
  EXPECT_TRUE(shown("Season1Cross"));
  EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"light"});
}

TEST_F(RandomSettingsWindowTest, TotalCountsUntouchedSeasonOne) {
  // No season is listed as downloaded, so the 15 can come from season 1 alone.
  prefs.setInt(keys::seasonCurrentLevel(1), 4);
  open();
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 15");
  EXPECT_TRUE(shown("NoPacksPanel"));
}

TEST_F(RandomSettingsWindowTest, PackRowsForDownloadedPacksFirstPressOffSecondOn) {
  // The sizes differ so that a total shows which packs are in it: A gives 2, C gives 1.
  InitialLoaderStatics::packsArray = PackList{packWithPictures("A", {"A1.jpg", "A2.jpg"}), packWithPictures("B", {"B1.jpg"}),
                                                packWithPictures("C", {"C1.jpg"})};
  // Out of catalogue order and with A twice, to prove that the rows follow the catalogue and drop
  // duplicates.
  prefs.setStringArray(keys::downloadedBundles, {"C", "A", "A"});
  open();
  EXPECT_EQ(window->inspect()["packRows"], Json({"A", "C"})) << "catalogue order, downloaded packs only, once each";
  EXPECT_FALSE(shown("NoPacksPanel"));
  EXPECT_EQ(text("PackRowTitle"), "PACK A");
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 3");
  EXPECT_TRUE(shown("PackRowTick"));

  tap("PackRow1");
  EXPECT_FALSE(shown("PackRowTick"));
  EXPECT_TRUE(prefs.getBool(keys::packRandomChanged("A")));
  EXPECT_TRUE(prefs.getStringArray(keys::randomOldPacks).empty());
  // A's two pictures leave the total and C's one stays: 3 - 2 = 1.
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 1");
  tap("PackRow1");
  EXPECT_TRUE(shown("PackRowTick"));
  EXPECT_EQ(prefs.getStringArray(keys::randomOldPacks), std::vector<std::string>{"A"});
  // The list holds just A, but C still counts because it was never touched: 2 + 1 = 3.
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 3");

  // A pack downloaded while the window was closed gets its row the next time it opens.
  prefs.setStringArray(keys::downloadedBundles, {"B", "C", "A"});
  open();
  EXPECT_EQ(window->inspect()["packRows"], Json({"A", "B", "C"}));
}

TEST(SelectPackWindow, ShowsTheClassicRandomCountEachTimeItShows) {
  testkit::ScreenEngine env(testkit::scratchDir("assets"));
  Element* count = nullptr;
  env.engine->registerScene({"Test", 9, [&](Element& r) {
                               Element& w = r.addChild("SelectPackWindow");
                               count = &w.addChild("allLevelsInSelect");
                               // The text part is optional on an element and must exist before the
                               // handler can write the count.
                               count->text.emplace();
                               w.addComponent<SelectPackWindowHandler>().allLevelsInSelect = count;
                               // Starts hidden, so that the first setActive(true) below is a real
                               // change from hidden to shown.
                               w.setActive(false);
                             }});
  env.engine->loadScene("Test");
  // One picture per pack, so the count equals the number of enabled packs: 2 for A and B, 1 for B.
  GameAssetLoaderStatics::imagesArray = {packPicture("a1.jpg", "A"), packPicture("b1.jpg", "B")};
  env.prefs->setStringArray(keys::randomEnabledPacks, {"A", "B"});
  env.engine->find("SelectPackWindow").setActive(true);
  EXPECT_EQ(*count->textString(), "of 2 levels");
  env.prefs->setStringArray(keys::randomEnabledPacks, {"B"});
  // The count is taken when the window shows, so it has to be hidden and shown again after the
  // store changes.
  env.engine->find("SelectPackWindow").setActive(false);
  env.engine->find("SelectPackWindow").setActive(true);
  EXPECT_EQ(*count->textString(), "of 1 levels");
}

}  // namespace
}  // namespace qm
