// The pro level selection window on the headless engine: the grid from the stored list with its lock
// states, the badge reset, refused and accepted presses, the god-mode test level and the options panel.
#include <gtest/gtest.h>

#include <cstdio>

#include "feedback/vibro_handler.h"
#include "platform/services/analytics.h"
#include "pro/hardcore_image_loader.h"
#include "pro/hardcore_level_preview.h"
#include "pro/hardcore_select_level_handler.h"
#include "pro/hardcore_settings_panel_handler.h"
#include "pro_test_support.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::protest;

namespace {

// Runs the selection window inside a small menu scene and checks what it builds from the prefs and
// what its presses lead to. SetUp stores a five-entry list, a test may change it, and open() then
// loads the menu and shows the window, so changes to the list must come before open(). Results are
// read through the window's inspect() data, the elements on screen and the static fields handed to
// the gameplay scene. Presses on cells go through real pointer input, while the options panel is
// called directly.
struct ProSelect : ::testing::Test {
  ProEngine env;
  Engine& e = *env.engine;
  Prefs& prefs = *env.prefs;

  void SetUp() override {
    e.registerScene({"Menu", 5, [](Element& root) {
                       root.addChild("newHardcorsLabel");
                       root.addChild("VibroHandler").addComponent<VibroHandler>();
                       buildHardcoreSelectWindow(root);
                     }});
    // N = 5, lootbox positions 2 and 5, lootbox order 1, 17: levels 1, L1, 2, 3, L17.
    prefs.setInt(keys::unlockedHardcoreLevelsNumber, 5);
    // The positions count places in the mixed list from 1, and the order array says which lootbox
    // level fills each. With two positions the third order entry, 4, is not used.
    prefs.setIntArray(keys::unlockedHardcoreIndexes, {2, 5});
    prefs.setIntArray(keys::myLootboxOrderArray, {1, 17, 4});
    prefs.setInt(keys::completedLevelsCount, 2);
    prefs.setInt(keys::newUnlockedHardcors, 4);
    env.download("Hardcore/Thumbs/004_hardcoreLevel_thumb.jpg", "001_lootbox_thumb.jpg");
    env.download("Hardcore/Thumbs/005_hardcoreLevel_thumb.jpg", "017_lootbox_thumb.jpg");
  }
  // Loads the menu anew and opens the window, then runs a frame before anything is read or tapped.
  // The returned reference belongs to the loaded scene, so it must not be used after a tap has
  // started a level.
  HardcoreSelectLevelHandler& open() {
    e.loadScene("Menu");
    auto& w = *e.findComponent<HardcoreSelectLevelHandler>();
    w.OpenWindow();
    env.frames(1);
    return w;
  }
  Json cells() { return e.findComponent<HardcoreSelectLevelHandler>()->inspect()["cells"]; }
  // Presses and releases at the element's centre with a frame after each, so the tap passes
  // through the engine's hit testing and the element's interactable state.
  void tap(Element& el) {
    Vec2 c = el.screenCenter();
    e.pointerPress(c.x, c.y);
    env.frames(1);
    e.pointerRelease(c.x, c.y);
    env.frames(1);
  }
  // Cells are named by their place in the list, not by level number: cell(5) is lootbox level 17
  // here.
  Element& cell(int position) { return e.find("HardcoreLevelCell" + std::to_string(position)); }
};

TEST_F(ProSelect, GridFollowsTheListWithLockStates) {
  // Scores and stars are stored under the level's own number, with separate keys for lootbox
  // levels. Level 2 sits third in the list, so its values are expected in c[2], and those of
  // lootbox 1 in c[1].
  prefs.setInt(keys::hardcoreHighscoreLevel(2), 5000);
  prefs.setInt(keys::hardcoreStarsCountLevel(2), 2);
  prefs.setInt(keys::lootboxStarsCountLevel(1), 3);
  auto& w = open();
  Json j = w.inspect();
  EXPECT_EQ(j["entries"], Json::array({"001_hardcoreLevel_thumb.jpg", "001_lootbox_thumb.jpg", "002_hardcoreLevel_thumb.jpg",
                                       "003_hardcoreLevel_thumb.jpg", "017_lootbox_thumb.jpg"}));
  Json c = j["cells"];
  ASSERT_EQ(c.size(), 5u);
  // With two levels completed, levels 1, L1 and 2 are open, level 3 is the next to unlock and L17
  // has the padlock. The state follows the level number, not the place in the list.
  const char* locks[] = {"open", "open", "open", "next", "padlock"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(c[i]["levelNumberInList"], i + 1);
    EXPECT_EQ(c[i]["lock"], locks[i]) << "cell " << i + 1;
  }
  EXPECT_EQ(c[1]["isLootbox"], true);
  EXPECT_EQ(c[1]["stars"], 3);
  EXPECT_EQ(c[2]["levelNumber"], 2);
  EXPECT_EQ(c[2]["best"], 5000);
  EXPECT_EQ(c[2]["stars"], 2);
  EXPECT_EQ(c[4]["levelNumber"], 17);
  // Opening clears the menu badge.
  EXPECT_EQ(prefs.getInt(keys::newUnlockedHardcors, -1), 0);
  EXPECT_FALSE(e.find("newHardcorsLabel").activeSelf());
  // Locked cells hide score and stars; open ones show them.
  EXPECT_FALSE(cell(4).findInChildren("ScoreLabel")->activeSelf());
  EXPECT_TRUE(cell(4).findInChildren("LevelLockedLabel")->activeSelf());
  EXPECT_TRUE(cell(5).findInChildren("LevelLockedLabelLock")->activeSelf());
  EXPECT_TRUE(cell(3).findInChildren("CellMiddleStar")->activeSelf());
  // Level 2 has two stars, so the middle one is lit and the right one is not.
  EXPECT_EQ(cell(3).findInChildren("CellMiddleStar")->sprite()->name, "star_active");
  EXPECT_EQ(cell(3).findInChildren("CellRightStar")->sprite()->name, "star_inactive");
  // Showing the window again builds the grid afresh, not twice.
  w.CloseWindow();
  w.OpenWindow();
  env.frames(1);
  EXPECT_EQ(cells().size(), 5u);
}

TEST_F(ProSelect, MissingThumbnailLeavesOutOnlyItsCell) {
  // The file goes after SetUp has put it there and before the grid is built.
  std::filesystem::remove(env.dataDir + "/001_lootbox_thumb.jpg");
  open();
  Json c = cells();
  ASSERT_EQ(c.size(), 4u);
  std::vector<int> positions;
  for (auto& cell : c) positions.push_back(cell["levelNumberInList"]);
  // Position 2 drops out and the others keep their numbers, so a cell still leads to its own list
  // entry. c[1] is now position 3, which is level 2.
  EXPECT_EQ(positions, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(c[1]["levelNumber"], 2);
}

TEST_F(ProSelect, PadlockedCellOnlyVibratesAndAnOpenOneStartsItsLevel) {
  StaticFields::isHardcoreTestLevel = true;  // the test level was played before
  open();
  // Drops vibrations from opening the window, so that the next take holds only what the tap
  // caused.
  e.takeVibrations();
  tap(cell(5));
  EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"refusal"});
  EXPECT_EQ(e.sceneName(), "Menu");
  tap(cell(4));
  EXPECT_EQ(e.sceneName(), "Menu") << "the next level to unlock is locked too";
  PlatformServices::of(e).analytics().takeFeed();
  tap(cell(2));
  EXPECT_EQ(e.sceneName(), "HardcoreGameplayScreen");
  env.frames(1);
  // Two numbers go to the gameplay scene: the lootbox level's own number, 1, and its place in the
  // list, 2.
  EXPECT_EQ(StaticFields::currentHardcoreLevel, 1);
  EXPECT_TRUE(StaticFields::isHardcoreLootboxLevel);
  // It was set to true at the top of the test, so this shows that starting a listed level resets
  // it.
  EXPECT_FALSE(StaticFields::isHardcoreTestLevel);
  EXPECT_EQ(StaticFields::imageNumberInList, 2);
  EXPECT_EQ(e.findComponent<HardcoreImageLoader>()->inspect()["picture"], "001_lootbox.jpg");
  bool entered = false;
  // Other events may be sent along with this one, so only its presence is checked.
  for (auto& ev : PlatformServices::of(e).analytics().takeFeed()) entered |= ev.name == "enter_pro_level";
  EXPECT_TRUE(entered);
}

TEST_F(ProSelect, ScrollingIsNoTap) {
  prefs.setInt(keys::unlockedHardcoreLevelsNumber, 3);
  prefs.setIntArray(keys::unlockedHardcoreIndexes, {});
  open();
  // Cell 1 is open and a plain tap would start it. The pointer is released exactly where it was
  // pressed, so the distance between the two points is zero and only the 60 pixel movement in
  // between can mark this as a scroll.
  Vec2 c = cell(1).screenCenter();
  e.pointerPress(c.x, c.y);
  env.frames(1);
  e.pointerMove(c.x, c.y + 60);
  env.frames(2);
  e.pointerMove(c.x, c.y);
  env.frames(1);
  e.pointerRelease(c.x, c.y);
  env.frames(1);
  EXPECT_EQ(e.sceneName(), "Menu");
}

// A list longer than the card scrolls inside it: no cell shows past the card's edges, at the top of
// the list or scrolled to its end; the header closes with the round close button of every window.
TEST_F(ProSelect, CellsStayInsideTheCardAndTheCloseButtonIsRound) {
  // Fifteen entries overflow the card. Each position is a lootbox position, so one picture stored
  // under fifteen names gives each cell its thumbnail.
  const int n = 15;
  std::vector<int> all;
  for (int i = 1; i <= n; ++i) {
    all.push_back(i);
    char name[32];
    std::snprintf(name, sizeof name, "%03d_lootbox_thumb.jpg", i);
    env.download("Hardcore/Thumbs/001_hardcoreLevel_thumb.jpg", name);
  }
  prefs.setInt(keys::unlockedHardcoreLevelsNumber, n);
  prefs.setIntArray(keys::unlockedHardcoreIndexes, all);
  prefs.setIntArray(keys::myLootboxOrderArray, all);
  auto& w = open();
  ASSERT_EQ(w.inspect()["cells"].size(), static_cast<size_t>(n));
  env.frames(30);  // popped in
  const Rect card = e.find("HardcoreSelectCard").screenRect();
  // Allows one pixel on each side for rounding in the layout.
  auto inside = [](const Rect& a, const Rect& b) {
    return a.x >= b.x - 1 && a.y >= b.y - 1 && a.x + a.w <= b.x + b.w + 1 && a.y + a.h <= b.y + b.h + 1;
  };
  // Climbs to the nearest masking ancestor and asks whether that mask lies within the card. With
  // no mask above it the cell would be drawn in full, so the answer is false.
  auto clipped = [&](const Element& c) {
    for (const Element* a = c.parent(); a; a = a->parent())
      if (a->isMask) return inside(a->screenRect(), card);
    return false;
  };
  const float firstTop = cell(1).screenRect().y;
  // The first round does not move the finger and checks the top of the list. The second drags by
  // 4000 pixels, far enough to reach the end.
  for (float scroll : {0.f, 4000.f}) {
    // A finger drags the list to its end.
    const Vec2 c = e.find("HardcoreSelectCard").screenCenter();
    e.pointerPress(c.x, c.y);
    env.frames(1);
    e.pointerMove(c.x, c.y + scroll);
    env.frames(2);
    e.pointerRelease(c.x, c.y + scroll);
    env.frames(1);
    if (scroll > 0) {
      // Without this check a list that ignored the drag would have its top tested twice.
      ASSERT_GT(cell(1).screenRect().y, firstTop + 100) << "the list scrolled";
    }
    int past = 0;
    for (int i = 1; i <= n; ++i) {
      const Element& c = cell(i);
      // A cell wholly within the card needs no mask; those that cross or lie beyond its edge go on
      // to the clipping check.
      if (inside(c.screenRect(), card)) continue;
      ++past;
      EXPECT_TRUE(clipped(c)) << "cell " << i << " shows past the card, scrolled to " << scroll;
    }
    // At least one cell must reach past the card in each round, or the loop above would have
    // checked nothing.
    EXPECT_GT(past, 0) << "the list is longer than the card";
  }
  EXPECT_TRUE(e.find("HardcoreSelectClose").drawBackground);
}

TEST_F(ProSelect, GodModeButtonPlaysTheTestLevel) {
  open();
  Element& more = e.find("PlayMoreLabel");
  EXPECT_TRUE(more.activeInHierarchy());
  // Without god mode the button is shown but takes no press, so the tap below must leave the menu
  // in place.
  EXPECT_FALSE(more.interactable);
  tap(more);
  EXPECT_EQ(e.sceneName(), "Menu");
  prefs.setBool(keys::godMode, true);
  auto& w = *e.findComponent<HardcoreSelectLevelHandler>();
  // The window is closed and opened again to take up the changed pref. The reference to the button
  // stays in use, so the button has to survive the rebuilding of the cells.
  w.CloseWindow();
  w.OpenWindow();
  env.frames(1);
  EXPECT_TRUE(more.interactable);
  // The button stays after the last cell.
  EXPECT_EQ(more.siblingIndex(), static_cast<int>(more.parent()->childCount()) - 1);
  tap(more);
  EXPECT_EQ(e.sceneName(), "HardcoreGameplayScreen");
  env.frames(1);
  EXPECT_TRUE(StaticFields::isHardcoreTestLevel);
  // List positions start at 1, so 0 marks a level that comes from outside the list.
  EXPECT_EQ(StaticFields::imageNumberInList, 0);
  EXPECT_EQ(e.findComponent<HardcoreImageLoader>()->inspect()["picture"], "001_testLevel.jpg");
}

TEST_F(ProSelect, EmptyListShowsOnlyThePlayMoreButton) {
  // The lootbox positions 2 and 5 are still stored, but with a count of zero they add no cells.
  prefs.setInt(keys::unlockedHardcoreLevelsNumber, 0);
  open();
  EXPECT_TRUE(cells().empty());
  EXPECT_TRUE(e.find("PlayMoreLabel").activeInHierarchy());
}

TEST_F(ProSelect, PendingIntroductionOpensInsteadWhenTheMenuHasOne) {
  prefs.setBool(keys::isShowProUnlocked, true);
  // The menu is loaded by hand, since open() would show the window before the callback could be
  // set.
  e.loadScene("Menu");
  auto& w = *e.findComponent<HardcoreSelectLevelHandler>();
  int opened = 0;
  // The callback returns true to say that it opened the introduction, and the list then stays
  // hidden. The pref alone is not enough, as the second half shows with no callback set.
  w.openProModeUnlockedWindow = [&] { return ++opened > 0; };
  w.OpenWindow();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(w.element().activeSelf());
  w.openProModeUnlockedWindow = nullptr;
  w.OpenWindow();
  EXPECT_TRUE(w.element().activeSelf()) << "with no introduction to show, the list opens";
}

TEST_F(ProSelect, OptionsKeepOneSwitchOn) {
  open();
  auto& panel = *e.findComponent<HardcoreSettingsPanelHandler>();
  EXPECT_TRUE(e.find("PlusImage").activeInHierarchy());
  e.takeVibrations();
  // Both switches start on. Turning time off is allowed while size is on, and the plus sign shows
  // only while both are on.
  panel.OnPressTime();
  EXPECT_FALSE(StaticFields::hardcoreTimeEnabled);
  EXPECT_FALSE(e.find("PlusImage").activeInHierarchy());
  EXPECT_EQ(e.find("TimeImage").sprite()->name, "switch_off");
  panel.OnPressSize();
  EXPECT_TRUE(StaticFields::hardcoreSizeEnabled) << "size cannot go off while time is off";
  // One entry for each press, in order: the accepted one is light, the refused one is a refusal.
  EXPECT_EQ(e.takeVibrations(), (std::vector<std::string>{"light", "refusal"}));
  panel.OnPressTime();
  EXPECT_TRUE(StaticFields::hardcoreTimeEnabled);
  EXPECT_TRUE(e.find("PlusImage").activeInHierarchy());
}

}  // namespace
