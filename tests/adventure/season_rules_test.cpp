// Table tests of the season rules: card looks and presses, play levels, level buttons, stars and
// what they change, the completed window's next-season label, and the names a season list may hold.
#include <gtest/gtest.h>

#include "adventure/season_rules.h"

using namespace qm;

namespace {

// Checks the season rules as plain functions, with no game or screen running. Most tests walk a
// table whose rows hold the inputs beside the expected result, and the row's text or input is
// printed when it fails. The rows sit on the borders where a rule changes its answer, such as
// exactly the price, the last level, or stored numbers outside their range. Here the look comes
// from the season's state alone, while the press also weighs price against coins: two rows look
// Locked, yet 900 coins do nothing and 1000 buy.
TEST(SeasonCard, LookAndPressFollowTheSeasonsState) {
  struct Case {
    const char* what;
    std::string season;
    bool unlocked, downloaded, loader;
    int cost, coins;
    SeasonCardLook look;
    UnlockPress press;
  };
  const std::vector<Case> cases = {
      {"season 1 is always there", "1", false, false, false, 0, 0, SeasonCardLook::Builtin, UnlockPress::Play},
      {"900 coins do not buy a season of 1000", "2", false, false, false, 1000, 900, SeasonCardLook::Locked,
       UnlockPress::Nothing},
      {"exactly the price buys it", "2", false, false, false, 1000, 1000, SeasonCardLook::Locked, UnlockPress::Buy},
      {"a running download takes the press", "2", true, false, true, 1000, 5000, SeasonCardLook::Attached,
       UnlockPress::Nothing},
      {"a broken-off download resumes without paying", "3", true, false, false, 1000, 0, SeasonCardLook::Resume,
       UnlockPress::Resume},
      {"a downloaded season plays", "3", true, true, false, 1000, 0, SeasonCardLook::Ready, UnlockPress::Play},
      {"downloaded but no longer bought is locked again", "2", false, true, false, 1000, 100, SeasonCardLook::Locked,
       UnlockPress::Nothing},
      {"a negative price is no price", "2", false, false, false, -5, 100, SeasonCardLook::Locked, UnlockPress::Nothing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seasonCardLook(c.season, c.unlocked, c.downloaded, c.loader), c.look) << c.what;
    EXPECT_EQ(decideUnlockPress(c.season, c.unlocked, c.downloaded, c.loader, c.cost, c.coins), c.press) << c.what;
  }
}

// Ties the prices to each other and to a floor, so they can be tuned as long as season 1 stays
// free and each later season costs more.
TEST(SeasonCard, PricesFitWhatPlayersEarn) {
  EXPECT_EQ(seasonCoinsCost(1), 0);
  EXPECT_GT(seasonCoinsCost(2), 1500) << "more than one perfect pro level";
  EXPECT_GT(seasonCoinsCost(3), seasonCoinsCost(2));
}

TEST(SeasonLevels, WhichLevelPlayOpens) {
  struct Case {
    int stored;
    bool completed;
    int card, screen;
  };
  // The two rules part on the last rows. A stored 12 sends the card to level 1 but is held to 9 on
  // the season screen. A completed season with 5 stored keeps 5 on the card, which starts over
  // only from 9, while the screen goes back to 1.
  const std::vector<Case> cases = {
      {-1, false, 1, 1}, {0, false, 1, 1},  {4, false, 4, 4},   {9, true, 1, 1},
      {9, false, 9, 9},  {12, false, 1, 9}, {5, true, 5, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cardPlayLevel(c.stored, c.completed), c.card) << c.stored << " " << c.completed;
    EXPECT_EQ(seasonScreenPlayLevel(c.stored, c.completed), c.screen) << c.stored << " " << c.completed;
  }
}

TEST(SeasonLevels, ButtonLooksAndStars) {
  EXPECT_EQ(levelButtonLook(2, 3, false), LevelButtonLook::Passed);
  EXPECT_EQ(levelButtonLook(3, 3, false), LevelButtonLook::Current);
  EXPECT_EQ(levelButtonLook(4, 3, false), LevelButtonLook::Locked);
  EXPECT_EQ(levelButtonLook(9, 9, true), LevelButtonLook::Passed) << "a completed season has no current level";
  // A passed level shows at least one star, so a stored 0 reads as 1; the pictures window below
  // keeps 0 as 0. Both stop at 3.
  const std::vector<std::pair<int, int>> passed = {{1, 1}, {2, 2}, {3, 3}, {0, 3}, {7, 3}};
  for (auto [stored, shown] : passed) EXPECT_EQ(passedLevelActiveStars(stored), shown) << stored;
  const std::vector<std::pair<int, int>> window = {{-2, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 3}};
  for (auto [stored, shown] : window) EXPECT_EQ(picturesWindowActiveStars(stored), shown) << stored;
  // Level 1 gives 3, level 2's 99 counts as 3, level 3's -4 as 0, and levels 4 to 9 give 1 each: 3
  // + 3 + 0 + 6 = 12.
  EXPECT_EQ(seasonStarsSum([](int level) { return level == 1 ? 3 : level == 2 ? 99 : level == 3 ? -4 : 1; }), 12)
      << "stored stars are held to 0..3";
}

// The limits are inclusive: a time equal to the three-star limit still earns three, and 0.01 s
// more earns two.
TEST(SeasonLevels, StarsComeFromTheLevelsTime) {
  EXPECT_EQ(seasonLevelStarsFor(12, false), 3) << "a quick player";
  EXPECT_EQ(seasonLevelStarsFor(kThreeStarsWithinSec, false), 3);
  EXPECT_EQ(seasonLevelStarsFor(kThreeStarsWithinSec + 0.01f, false), 2);
  EXPECT_EQ(seasonLevelStarsFor(kTwoStarsWithinSec + 0.01f, false), 1);
  EXPECT_EQ(seasonLevelStarsFor(5, true), 1) << "a skipped picture holds the level to one star";
}

TEST(SeasonLevels, FinishingALevelKeepsTheBestAndMovesTheFrontier) {
  struct Case {
    const char* what;
    int level, earned, best, frontier;
    SeasonLevelOutcome expected;
  };
  // The expected values are the best to store, the stars gained, the new frontier and whether the
  // season is finished. For the better replay, 3 earned over a best of 2 stores 3 and adds 1. The
  // gain does not fall below 0, and a frontier at 9 has nowhere further to go.
  const std::vector<Case> cases = {
      {"first play of the frontier", 1, 2, 0, 1, {2, 2, 2, false}},
      {"a better replay adds only the gain", 1, 3, 2, 2, {3, 1, 2, false}},
      {"a worse replay keeps the best and adds nothing", 1, 1, 3, 4, {3, 0, 4, false}},
      {"the frontier moves only from itself", 3, 3, 0, 5, {3, 3, 5, false}},
      {"level 8 opens level 9", 8, 3, 0, 8, {3, 3, 9, false}},
      {"level 9 finishes the season and stays the frontier", 9, 2, 0, 9, {2, 2, 9, true}},
      {"a replayed level 9 finishes it again", 9, 3, 2, 9, {3, 1, 9, true}},
      {"a hostile best reads as 3", 2, 3, 50, 5, {3, 0, 5, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(seasonLevelOutcome(c.level, c.earned, c.best, c.frontier), c.expected) << c.what;
}

TEST(SeasonComplete, NextSeasonLabel) {
  // Each earlier season counts for 27 stars, so season 3 needs 2 × 27 = 54 and season 2 needs 27.
  // Exactly 54 is enough. Once the next season is unlocked the price is reported as 0.
  EXPECT_EQ(nextSeasonInfo(2, 3, false, 40), (NextSeasonInfo{NextSeasonLabel::NotEnoughStars, 3, 54}));
  EXPECT_EQ(nextSeasonInfo(2, 3, false, 54), (NextSeasonInfo{NextSeasonLabel::EnoughStars, 3, 54}));
  EXPECT_EQ(nextSeasonInfo(1, 3, false, 10), (NextSeasonInfo{NextSeasonLabel::NotEnoughStars, 2, 27}));
  EXPECT_EQ(nextSeasonInfo(1, 3, true, 0), (NextSeasonInfo{NextSeasonLabel::NextUnlocked, 2, 0}));
  EXPECT_EQ(nextSeasonInfo(3, 3, false, 0).label, NextSeasonLabel::SeasonsFinished);
}

TEST(SeasonList, OnlyTheSeasonsOwnPictureNamesAreTaken) {
  // A name is four characters, then "s2l", a level from 1 to 9, "p", a picture from 1 to 5, an
  // optional "_thumb" and ".jpg". The prefix may hold "-" and "_" but no path separator.
  for (const char* ok : {"vales2l1p1.jpg", "vales2l9p5_thumb.jpg", "a-b_s2l3p2.jpg"}) EXPECT_TRUE(isSeasonPictureName(ok, "2")) << ok;
  for (const char* bad : {"vales3l1p1.jpg", "vales2l0p1.jpg", "vales2l1p6.jpg", "../es2l1p1.jpg", "va/es2l1p1.jpg",
                          "vales2l1p1.png", "vales2l1p1.jpg.sh", "s2l1p1.jpg", "001_adventureLevel.jpg", ""})
    EXPECT_FALSE(isSeasonPictureName(bad, "2")) << bad;
  // The value ends up in front exactly once, even if the list already held it twice; the order of
  // the rest is kept.
  EXPECT_EQ(prependOnce({"3", "2", "3"}, "3"), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(seasonPicturePattern("2", 4, 5, true), "*s2l4p5_thumb.jpg");
}

}  // namespace
