// The main menu's pure rules: the mode buttons, the pro button's level, the season Play starts.
#include <gtest/gtest.h>

#include <map>

#include "menu/menu_rules.h"

namespace qm {
namespace {

TEST(MenuRules, ModeButtons) {
  struct Case {
    bool lockedShown;
    bool isZen;
    const char* mode;
    int unlocked;
    ModeSwitchAction expected;
  };
  const Case cases[] = {
      // pro mode locked: the pro button plays the label sequence whatever else holds
      {true, false, kModeClassic, 3, ModeSwitchAction::ShowLockedLabel},
      {true, false, kModeHardcore, 3, ModeSwitchAction::ShowLockedLabel},
      // the locked label does not stop the classic button
      {true, true, kModeClassic, 0, ModeSwitchAction::Play},
      {false, true, kModeClassic, 0, ModeSwitchAction::Play},
      {false, false, kModeClassic, 0, ModeSwitchAction::Refuse},
      {false, false, kModeClassic, -1, ModeSwitchAction::Refuse},
      {false, false, kModeClassic, 1, ModeSwitchAction::SwitchToHardcore},
      {false, false, kModeHardcore, 1, ModeSwitchAction::OpenSelection},
      {false, true, kModeHardcore, 1, ModeSwitchAction::SwitchToClassic},
      {true, true, kModeHardcore, 1, ModeSwitchAction::SwitchToClassic},
  };
  for (const Case& c : cases)
    EXPECT_EQ(modeSwitchAction(c.lockedShown, c.isZen, c.mode, c.unlocked), c.expected)
        << "locked " << c.lockedShown << " zen " << c.isZen << " mode " << c.mode << " unlocked " << c.unlocked;
}

TEST(MenuRules, LockedLabelUpToLevelTen) {
  EXPECT_TRUE(showsProLockedLabel(1));
  EXPECT_TRUE(showsProLockedLabel(10));
  EXPECT_FALSE(showsProLockedLabel(11));
}

TEST(MenuRules, ProButtonShowsTheNextLevelToPass) {
  EXPECT_EQ(hardcoreButtonLevel(7, 2), 3);
  EXPECT_EQ(hardcoreButtonLevel(3, 5), 3);  // every level passed: the last one
  EXPECT_EQ(hardcoreButtonLevel(1, 0), 1);
}

TEST(MenuRules, PlayButtonBackOverhangsTheScreen) {
  Vec2 s = playButtonBackSize(1080, 2340, 1);
  EXPECT_FLOAT_EQ(s.x, 1134);
  EXPECT_FLOAT_EQ(s.y, 2457);
  Vec2 half = playButtonBackSize(540, 1170, 0.5f);
  EXPECT_FLOAT_EQ(half.x, 1134);
  EXPECT_FLOAT_EQ(half.y, 2457);
}

TEST(MenuRules, SeasonChoice) {
  struct Case {
    std::vector<std::string> downloaded;
    std::map<int, int> stored;  // missing: -1
    SeasonChoice expected;
  };
  const Case cases[] = {
      {{}, {}, {1, 1}},
      {{}, {{1, 4}}, {1, 4}},
      {{"1", "3"}, {{1, 4}, {3, 2}}, {3, 2}},
      {{"1", "3"}, {{1, 4}}, {3, 1}},          // nothing stored for season 3: level 1
      {{"3", "2"}, {{2, 5}, {3, 6}}, {3, 6}},  // the last season by number, not by list order
      {{"2"}, {{2, 9}}, {2, 1}},               // 9: the season was finished, start again
      {{"2"}, {{2, 0}}, {2, 1}},
      {{"7", "x", ""}, {{1, 3}}, {1, 3}},      // only seasons 1 to 6 count
      {{"6"}, {{6, 8}}, {6, 8}},
  };
  for (const Case& c : cases) {
    auto stored = [&](int n) {
      auto it = c.stored.find(n);
      return it == c.stored.end() ? -1 : it->second;
    };
    SeasonChoice got = choosePlaySeason(c.downloaded, stored);
    EXPECT_EQ(got, c.expected) << "got season " << got.season << " level " << got.level;
  }
}

TEST(MenuRules, Captions) {
  EXPECT_EQ(dailyModeCaption(true), "Daily: stack");
  EXPECT_EQ(dailyModeCaption(false), "Daily: chests");
  EXPECT_EQ(adventureLevelCaption(12), "LEVEL 12");
}

TEST(MenuRules, DownloadedProPictureCutStaysOnThePicture) {
  EXPECT_EQ(downloadedHardcoreCut({1134, 2457}, 2048, 3072), (Rect{0, 0, 1134, 2457}));
  Rect small = downloadedHardcoreCut({1134, 2457}, 128, 192);
  EXPECT_FLOAT_EQ(small.h, 192);
  EXPECT_NEAR(small.w, 192 * 1134.f / 2457, 1e-3);
  Rect wide = downloadedHardcoreCut({1134, 2457}, 3000, 2000);
  EXPECT_FLOAT_EQ(wide.h, 2000);
  EXPECT_NEAR(wide.w, 2000 * 1134.f / 2457, 1e-3);
  EXPECT_EQ(small.x, 0);
  EXPECT_EQ(small.y, 0);
}

}  // namespace
}  // namespace qm
