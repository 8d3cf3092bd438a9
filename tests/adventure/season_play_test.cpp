// Season levels played on the level screen: five pictures in turn, the stars they earn, what that
// stores, and the season completed window at the end of level 9.
#include <gtest/gtest.h>

#include <filesystem>

#include "adventure/adventure_image_loader.h"
#include "adventure/adventure_menu_handler.h"
#include "adventure/adventure_piece_image_loader.h"
#include "adventure/season_complete_handler.h"
#include "adventure/season_level_play.h"
#include "adventure_test_support.h"
#include "platform/services/analytics.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Plays whole season levels in a running game and reads back what they leave in the prefs and on
// the screens. A test seeds the prefs, enters a level through a card or startSeasonLevel, and lets
// playFivePictures place the five pictures. The screen then moves on by itself, to the season's
// level screen or to the completed window, and the test compares stars, coins and the current
// level with the seeded values. The season, the level and the flag that asks for a season level
// travel through StaticFields, so they have to be set before the gameplay scene loads.
std::string picture(Play& play) { return play.images() ? play.images()->inspect()["picture"].get<std::string>() : ""; }

// The result can be null when the scene holds no such component, so test it before use.
SeasonLevelPlay* flow(Play& play) { return play.engine().findComponent<SeasonLevelPlay>(); }

// Places the five pictures of the level in play, by dragging each home or by the skip button.
void playFivePictures(Play& play, bool skip, const std::string& season, int level) {
  // Each turn relies on the previous picture having given way to the next, since the name check
  // comes first.
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE("picture " + std::to_string(p));
    // Matches a fragment anywhere in the name: season "1", level 1 and p = 3 look for "s1l1p3". A
    // failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_NE(picture(play).find("s" + season + "l" + std::to_string(level) + "p" + std::to_string(p)), std::string::npos)
        << picture(play);
    if (skip) {
      // The skip is tapped once a piece exists and has stopped moving.
      ASSERT_TRUE(play.runUntil([&] { return play.piece() && !play.piece()->isMovingPuzzle; }, 3));
      play.tap("SkipButton");
      // Runs through the glide and the pause after success, with 0.2 s to spare, so the next
      // picture is up when the loop checks its name.
      play.runFor(AdventurePieceImageLoader::kSuccessGlideSec + AdventurePieceImageLoader::kAfterSuccessSec + 0.2);
    } else {
      play.solve();
    }
  }
  play.frames(2);
}

// Season N's level L pictures, as its download leaves them in the data folder.
void putSeasonLevel(const std::string& dataDir, int season, int level) {
  // For season 2 and level 9 the mark is "s2l9p".
  const std::string mark = "s" + std::to_string(season) + "l" + std::to_string(level) + "p";
  // The mark has to start at index 4, right after a four-character prefix, as in "vales2l9p1.jpg";
  // thumbnails match as well. copy_file is given no overwrite option, so it throws if the data
  // folder already holds the file.
  for (const auto& f : fs::directory_iterator(fs::path(QM_SERVER_CONTENT_SMALL_DIR) / "files"))
    if (f.path().filename().string().find(mark) == 4) fs::copy_file(f.path(), fs::path(dataDir) / f.path().filename());
}

// Goes straight to the level without a card, so the season need not be bought or downloaded
// according to the prefs.
void startSeasonLevel(Play& play, const std::string& season, int level) {
  StaticFields::currentChosenSeason = season;
  StaticFields::currentChosenLevel = level;
  StaticFields::playSeasonLevel = true;
  play.engine().loadScene("AdventureGameplayScreen");
  play.frames(2);
}

TEST(SeasonPlay, FivePicturesRaiseTheLevelsStarsTheStarsCountByTheGainOnlyAndTheFrontier) {
  REQUIRE_GENERATED();
  TempDir dir("season-play");
  // One star stored for level 1 beside a total of 10 makes the gain visible: three new stars must
  // add 2, not 3.
  Play play(dir.path(), 1080, 2340, 7, {}, [](Prefs& p) {
    p.setInt(keys::onboardingProgress, 1);
    p.setInt(keys::seasonLevelStars(1, 1), 1);
    p.setInt(keys::starsCount, 10);
  });
  play.engine().loadScene("SeasonsScreen");
  play.frames(2);
  play.tap("UnlockButton1");  // season 1's card plays its current level
  play.frames(2);
  ASSERT_EQ(play.engine().sceneName(), "AdventureGameplayScreen");
  ASSERT_TRUE(SeasonLevelPlay::active(play.engine()));
  EXPECT_EQ(*play.find("currentLevelLabel")->textString(), "LEVEL 1  1/5");

  // Drops the events gathered so far, so the check below sees those of the five pictures.
  play.events();
  playFivePictures(play, false, "1", 1);
  ASSERT_EQ(play.engine().sceneName(), "AdventureScreen");
  for (const auto& ev : play.events())
    EXPECT_TRUE(ev.name.rfind("level_", 0) != 0 && ev.name.find("Zen") == std::string::npos)
        << "a season picture is reported as an adventure level: " << ev.name;
  EXPECT_EQ(play.getInt(keys::seasonLevelStars(1, 1), 0), 3) << "five quick drops";
  EXPECT_EQ(play.getInt(keys::starsCount, 0), 12) << "only the two above the old best";
  // No current level was stored for season 1, so level 1 was the frontier and finishing it opens
  // level 2.
  EXPECT_EQ(play.getInt(keys::seasonCurrentLevel(1), 0), 2);
  auto* menu = play.engine().findComponent<AdventureMenuHandler>();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(play.isShown("UnlockedLevelPanel"));
  EXPECT_EQ(*play.find("UnlockedLevelText")->textString(), "LEVEL 2\nUNLOCKED!");
  EXPECT_EQ(*play.find("seasonStarsCountText")->textString(), "3");
  // This tap is meant to have no effect, because the panel lies over the back button. The same tap
  // works further down, once the panel is hidden.
  play.tap("SeasonBackButton");
  play.frames(2);
  EXPECT_EQ(play.engine().sceneName(), "AdventureScreen") << "the panel takes the touches while it shows";
  play.runFor(0.4);
  play.tap("HideUnlockedLevelButton");
  play.runFor(0.2);
  EXPECT_FALSE(play.isShown("UnlockedLevelPanel"));
  play.tap("SeasonBackButton");
  play.frames(2);
  ASSERT_EQ(play.engine().sceneName(), "SeasonsScreen");
  EXPECT_EQ(*play.find("StarsCountText")->textString(), "12") << "the player's stars total";
  // Counts season 1 alone, out of 9 levels with 3 stars each, while the label above shows the
  // total over everything.
  EXPECT_EQ(*play.find("starsCountLabel1")->textString(), "3/27");

  // Level 1 again, skipped through: one star is below the best, so nothing changes.
  startSeasonLevel(play, "1", 1);
  playFivePictures(play, true, "1", 1);
  EXPECT_EQ(play.getInt(keys::seasonLevelStars(1, 1), 0), 3);
  EXPECT_EQ(play.getInt(keys::starsCount, 0), 12);
  EXPECT_EQ(play.getInt(keys::seasonCurrentLevel(1), 0), 2);
  EXPECT_FALSE(play.isShown("UnlockedLevelPanel")) << "no level was unlocked this time";

  // The hand-over is spent: the adventure path plays its own levels again.
  play.openLevel(7);
  EXPECT_EQ(picture(play), "Season1/007_adventureLevel.jpg");
  EXPECT_FALSE(SeasonLevelPlay::active(play.engine()));
}

TEST(SeasonPlay, TheLastLevelFinishesTheSeasonAndTheCompletedWindowPaysEachTime) {
  REQUIRE_GENERATED();
  TempDir dir("season-finish");
  // Level 9 is the one level whose pictures are put in place for seasons 2 and 3, so no other
  // level of theirs can be played through here.
  putSeasonLevel(dir.path(), 2, 9);
  putSeasonLevel(dir.path(), 3, 9);
  // Season 3 is left out of the unlocked list, which makes it the locked next season in season 2's
  // window. The 39 stars become 40 when the skipped level earns its single star.
  Play play(dir.path(), 1080, 2340, 7, {}, [](Prefs& p) {
    p.setInt(keys::onboardingProgress, 1);
    p.setStringArray(keys::unlockedSeasons, {"2"});
    p.setStringArray(keys::downloadedSeasons, {"2"});
    p.setInt(keys::seasonCurrentLevel(2), 9);
    p.setInt(keys::seasonCurrentLevel(3), 9);
    p.setInt(keys::starsCount, 39);
    p.setInt(keys::coinsCount, 0);
  });
  startSeasonLevel(play, "2", 9);
  playFivePictures(play, true, "2", 9);
  auto* done = play.engine().findComponent<SeasonCompleteHandler>();
  ASSERT_TRUE(done);
  ASSERT_TRUE(play.isShown("SeasonCompleteWindow"));
  play.runFor(0.3);
  EXPECT_NEAR(play.find("SeasonCompleteWindow")->position().y, 0, 1e-3) << "slid to the middle";
  Json shown = done->inspect();
  EXPECT_EQ(shown["TitleText"], "SEASON 2\nCOMPLETED!");
  EXPECT_EQ(shown["nextSeasonLabel"], "NotEnoughStarsNextSeasonLabel");
  // 39 + 1 stars against the 54 that season 3 asks for, which is 27 for each of the two seasons
  // before it.
  EXPECT_EQ(shown["NotEnoughStarsNextSeasonStarsCost"], "40/54");
  EXPECT_EQ(shown["NotEnoughStarsNextSeasonNumberText"], "SEASON 3");
  EXPECT_TRUE(play.isShown("NotEnoughStarsNextSeasonLabel"));
  EXPECT_FALSE(play.isShown("SeasonsFinishedLabel"));
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), 500);
  EXPECT_EQ(play.getInt(keys::seasonCompleted(2), 0), 1);
  EXPECT_EQ(shown["coinsCounter"], "500");

  // Replayed, the window comes again and pays again.
  play.tap("SeasonReplayButton");
  play.frames(2);
  playFivePictures(play, true, "2", 9);
  EXPECT_TRUE(play.isShown("SeasonCompleteWindow"));
  // The reward does not depend on the completed flag stored by the first run: 500 + 500.
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), 1000);

  // A completed season at its last level plays from level 1 when its card is pressed.
  play.tap("GoToSeasonsButton");
  play.frames(2);
  ASSERT_EQ(play.engine().sceneName(), "SeasonsScreen");
  play.tap("UnlockButton2");
  play.frames(2);
  ASSERT_TRUE(flow(play) && flow(play)->playing());
  // The stored level is still 9, but with the season completed the card starts over. The level
  // number is checked without playing, as season 2's level 1 pictures were not copied.
  EXPECT_EQ(flow(play)->level, 1);

  startSeasonLevel(play, "3", 9);
  playFivePictures(play, true, "3", 9);
  // Season 3 is the last one, so there is no next season to name and neither a star price nor a
  // number is shown.
  EXPECT_TRUE(play.isShown("SeasonsFinishedLabel"));
  EXPECT_FALSE(play.isShown("NotEnoughStarsNextSeasonLabel"));
  EXPECT_EQ(play.engine().findComponent<SeasonCompleteHandler>()->inspect()["nextSeasonLabel"], "SeasonsFinishedLabel");
}

}  // namespace
