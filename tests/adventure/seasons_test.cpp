// The seasons screens in a whole game: buying a season with coins, its download from the content server
// on loopback (attached to again after leaving, resumed after a failure or a killed run), the season
// screen's level buttons and pictures window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "adventure/level_button_handler.h"
#include "adventure/level_images_screen_handler.h"
#include "adventure/season_button_handler.h"
#include "adventure/season_loader.h"
#include "adventure/seasons_screen_handler.h"
#include "adventure_test_support.h"
#include "platform/json.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// A server tree with one season's generated list and files, and `extra` entries appended to its list.
void writeSeasonTree(const std::string& root, int season, const std::vector<std::string>& extra = {}) {
  const fs::path from(QM_SERVER_CONTENT_SMALL_DIR), to(root);
  // Creates the root as well when it is missing, and does nothing for folders that already exist.
  fs::create_directories(to / "files");
  fs::create_directories(to / "lists");
  const std::string list = "lists/season" + std::to_string(season) + ".json";
  Json names = Json::parse(std::ifstream(from / list));
  // Copies the generated files before the extras join the list. An extra is therefore listed
  // without its file, and the caller has to put that file into the tree if the server should be
  // able to deliver it.
  for (const auto& n : names) {
    const std::string name = n.get<std::string>();
    fs::copy_file(from / "files" / name, to / "files" / name, fs::copy_options::overwrite_existing);
  }
  for (const auto& e : extra) names.push_back(e);
  // The temporary stream closes at the end of the statement, so the list is complete on disk
  // before a server is started on the tree.
  std::ofstream(to / list) << names.dump();
  // The other lists stay valid JSON but name nothing, which leaves the season as the one list with
  // content.
  for (const char* empty : {"lists/adventure.json", "lists/hardcore.json", "lists/lootbox.json"}) std::ofstream(to / empty) << "[]";
  fs::copy_file(from / "AuthorsInfo.json", to / "AuthorsInfo.json", fs::copy_options::overwrite_existing);
}

// Counts pictures and thumbnails directly in the folder. With 9 levels of 5 pictures, each with a
// thumbnail, a complete season gives 9 × 5 × 2 = 90.
int seasonFilesIn(const std::string& dir, int season) {
  int n = 0;
  const std::string mark = "s" + std::to_string(season) + "l";
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().find(mark) == 4) ++n;
  return n;
}

std::vector<std::string> stringArray(Play& play, const char* key) { return play.game().prefs().getStringArray(key); }

// Null when the screen has no such card. Loading the screen again builds new cards, so a pointer
// from before must be looked up again.
SeasonButtonHandler* card(Play& play, const std::string& season) {
  Element* e = play.find("SeasonCard" + season);
  return e ? e->getComponent<SeasonButtonHandler>() : nullptr;
}

// Runs two frames after the load so the cards are set up before a test reads them.
void openSeasons(Play& play) {
  play.engine().loadScene("SeasonsScreen");
  play.frames(2);
}

// Returns a function that keeps its own copy of the coins and fills the prefs when Play calls it.
// It can also be called inside a longer setup, as the level buttons test does before adding its
// stars.
auto noSync = [](int coins) {
  return [coins](Prefs& p) {
    p.setBool(keys::syncEnabled, false);
    p.setInt(keys::onboardingProgress, 1);
    p.setInt(keys::coinsCount, coins);
  };
};

TEST(Seasons, TooFewCoinsBuyNothing) {
  REQUIRE_GENERATED();
  TempDir dir("seasons-poor");
  Play play(dir.path(), 1080, 2340, 7, {}, noSync(900));
  openSeasons(play);
  SeasonButtonHandler* two = card(play, "2");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->look(), SeasonCardLook::Locked);
  // Fixes the price on this card, so the result rests on 900 being less than 1000 and not on the
  // real price list.
  two->coinsCost = 1000;
  play.tap("UnlockButton2");
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), 900);
  EXPECT_TRUE(stringArray(play, keys::unlockedSeasons).empty());
  // No loader means that the refused press did not start a download either.
  EXPECT_EQ(SeasonLoader::find(play.engine(), "2"), nullptr);
  // A locked season does not open its screen either.
  play.tap("SeasonCard2");
  EXPECT_EQ(play.engine().sceneName(), "SeasonsScreen");
}

TEST(Seasons, BuyingPaysOnceAndAReturningCardAttachesToTheSameDownload) {
  REQUIRE_GENERATED();
  TempDir tree("seasons-tree");
  // The list also names an adventure level file, and every list answer carries a name that climbs out.
  writeSeasonTree(tree.path(), 2, {"001_adventureLevel.jpg"});
  fs::copy_file(fs::path(QM_ASSETS_SMALL_DIR) / "Season1/001_adventureLevel.jpg",
                fs::path(tree.path()) / "files/001_adventureLevel.jpg");
  // Port 0 lets the system pick a free port, and base() then gives the address to use, so runs
  // side by side do not collide.
  ListeningProcess server({QM_CONTENT_SERVER_BIN, "--root", tree.path(), "--port", "0", "--faults", "hostile"});
  ASSERT_TRUE(server.ok()) << server.error();
  TempDir dir("seasons-buy");
  Play play(dir.path(), 1080, 2340, 7, server.base(), noSync(3000));
  openSeasons(play);
  SeasonButtonHandler* two = card(play, "2");
  ASSERT_TRUE(two);
  // Taken from the card so that the sums below hold when the price list changes; 3000 coins must
  // still cover it.
  const int price = two->coinsCost;
  ASSERT_GT(price, 0);
  // Called directly rather than tapped, so that no frame passes between the two presses. The first
  // must take the coins, record the season and create the loader before it returns, since that is
  // what stops the second from paying again.
  two->OnUnlockPress(true);
  two->OnUnlockPress(true);  // a second tap in the same frame
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), 3000 - price) << "paid once, at once";
  EXPECT_EQ(*play.find("CoinsCountText")->textString(), std::to_string(3000 - price));
  EXPECT_EQ(stringArray(play, keys::unlockedSeasons), std::vector<std::string>{"2"});
  SeasonLoader* loader = SeasonLoader::find(play.engine(), "2");
  ASSERT_TRUE(loader);
  EXPECT_EQ(two->look(), SeasonCardLook::Attached);
  EXPECT_TRUE(play.isShown("loadingSlider2"));

  // Long enough for some files to arrive and too short for all of them; the progress checks
  // further down fail if either stops being true.
  play.frames(10);
  play.tap("SeasonsBackButton");
  play.frames(2);
  ASSERT_EQ(play.engine().sceneName(), "MainMenu");
  openSeasons(play);
  // The old card went away with its screen, while the loader has to outlive the scene change for
  // the pointer comparison to hold.
  two = card(play, "2");
  ASSERT_TRUE(two);
  EXPECT_EQ(SeasonLoader::find(play.engine(), "2"), loader) << "the same download, not a second one";
  EXPECT_EQ(two->look(), SeasonCardLook::Attached);
  EXPECT_EQ(two->seasonLoader, loader);
  EXPECT_GT(loader->seasonLoadingProgress, 0);
  EXPECT_LT(loader->seasonLoadingProgress, loader->seasonLength) << "still under way";
  play.tap("SeasonCard2");
  EXPECT_EQ(play.engine().sceneName(), "SeasonsScreen") << "a downloading season does not open yet";

  // The loader removes itself when the download is complete, so its absence is the signal to wait
  // for, with 30 s as the limit.
  ASSERT_TRUE(play.runUntil([&] { return SeasonLoader::find(play.engine(), "2") == nullptr; }, 30));
  EXPECT_EQ(stringArray(play, keys::downloadedSeasons), std::vector<std::string>{"2"});
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), 3000 - price);
  // The 90 files of a season less the one whose list entry was replaced. The extra level file is
  // not counted, as its name lacks the season mark.
  EXPECT_EQ(seasonFilesIn(dir.path(), 2), 89) << "every listed picture and thumbnail but the refused first one";
  // The server does hold this file, so its absence shows that the name was refused and not that
  // the request failed.
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "001_adventureLevel.jpg"));
  // Looks in the data folder and the two folders above it, where a name with leading ".." parts
  // would land. Folders above may not be readable, so those are skipped instead of throwing.
  for (fs::path at : {fs::path(dir.path()), fs::path(dir.path()).parent_path(), fs::path(dir.path()).parent_path().parent_path()})
    for (const auto& f : fs::directory_iterator(at, fs::directory_options::skip_permission_denied))
      EXPECT_NE(f.path().filename().string().rfind("evil", 0), 0u) << "written outside: " << f.path();
  // The screen was not reloaded since the card was looked up, so the pointer still holds and shows
  // that the card refreshes itself when its download ends.
  EXPECT_EQ(two->look(), SeasonCardLook::Ready);
  EXPECT_EQ(*play.find("starsCountLabel2")->textString(), "0/27");
  Element* cover = play.find("SeasonThumbImage2");
  EXPECT_TRUE(cover && cover->sprite()) << "the cover is the season's first thumbnail";
  EXPECT_FALSE(play.isShown("loadingSlider2"));

  play.tap("SeasonCard2");
  play.frames(2);
  EXPECT_EQ(play.engine().sceneName(), "AdventureScreen");
  EXPECT_EQ(StaticFields::currentChosenSeason, "2");
}

TEST(Seasons, AFailedListKeepsTheSeasonBoughtAndTheNextLaunchResumesItWithoutPaying) {
  REQUIRE_GENERATED();
  TempDir dir("seasons-resume");
  {
    // Nothing listens on port 1: the list request fails.
    Play play(dir.path(), 1080, 2340, 7, "http://127.0.0.1:1/", noSync(6000));
    openSeasons(play);
    card(play, "3")->OnUnlockPress(true);
    play.runFor(1);
    SeasonLoader* loader = SeasonLoader::find(play.engine(), "3");
    ASSERT_TRUE(loader) << "the loader stays after a failed list";
    EXPECT_TRUE(loader->listFailed);
    // A failed list does not change the look: the card stays attached for as long as the loader
    // exists, and the season counts as bought but not downloaded.
    EXPECT_EQ(card(play, "3")->look(), SeasonCardLook::Attached);
    EXPECT_EQ(stringArray(play, keys::unlockedSeasons), std::vector<std::string>{"3"});
    EXPECT_TRUE(stringArray(play, keys::downloadedSeasons).empty());
  }
  // Holds the coins left after the purchase, not the price.
  const int paid = 6000 - seasonCoinsCost(3);
  TempDir tree("seasons-tree3");
  writeSeasonTree(tree.path(), 3);
  ServerProcess server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  // Takes no setup function this time, because seeding the coins again would hide a second
  // payment.
  Play play(dir.path(), 1080, 2340, 7, server.base());
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), paid);
  openSeasons(play);
  // Nothing was pressed: showing the screen is enough to restart a season that is unlocked but not
  // downloaded.
  EXPECT_TRUE(SeasonLoader::find(play.engine(), "3")) << "the card starts the download again";
  ASSERT_TRUE(play.runUntil([&] { return SeasonLoader::find(play.engine(), "3") == nullptr; }, 30));
  EXPECT_EQ(stringArray(play, keys::downloadedSeasons), std::vector<std::string>{"3"});
  EXPECT_EQ(stringArray(play, keys::unlockedSeasons), std::vector<std::string>{"3"});
  EXPECT_EQ(play.getInt(keys::coinsCount, 0), paid) << "resumed for nothing";
  EXPECT_EQ(card(play, "3")->look(), SeasonCardLook::Ready);
}

TEST(Seasons, TheSeasonScreenShowsPassedCurrentAndLockedLevelsAndTheirPictures) {
  REQUIRE_GENERATED();
  TempDir dir("seasons-levels");
  // Current level 4 makes levels 1 to 3 passed. Level 3 gets no stars on purpose, to set the sum
  // apart from what the buttons show.
  Play play(dir.path(), 1080, 2340, 7, {}, [](Prefs& p) {
    noSync(0)(p);
    p.setInt(keys::seasonCurrentLevel(1), 4);
    p.setInt(keys::seasonLevelStars(1, 1), 3);
    p.setInt(keys::seasonLevelStars(1, 2), 1);
  });
  openSeasons(play);
  // 3 + 1 from the stored stars. The single star that level 3's button shows is for display and is
  // not added.
  EXPECT_EQ(*play.find("starsCountLabel1")->textString(), "4/27");
  play.tap("SeasonCard1");
  play.frames(2);
  ASSERT_EQ(play.engine().sceneName(), "AdventureScreen");
  EXPECT_EQ(*play.find("seasonTitle")->textString(), "SEASON 1");
  EXPECT_EQ(*play.find("seasonStarsCountText")->textString(), "4");
  // Does not check for null, so it is for level numbers that have a button on the current screen.
  auto button = [&](int n) { return play.find("LevelButton" + std::to_string(n))->getComponent<LevelButtonHandler>(); };
  struct Want {
    int level;
    LevelButtonLook look;
    int stars;
  };
  // Level 3 has no stored stars: a passed level shows one.
  for (auto w : {Want{1, LevelButtonLook::Passed, 3}, Want{2, LevelButtonLook::Passed, 1},
                 Want{3, LevelButtonLook::Passed, 1}, Want{4, LevelButtonLook::Current, 0},
                 Want{5, LevelButtonLook::Locked, 0}}) {
    EXPECT_EQ(button(w.level)->look(), w.look) << w.level;
    EXPECT_EQ(button(w.level)->activeStars(), w.stars) << w.level;
  }
  EXPECT_FALSE(play.isShown("LevelCurrent1"));
  EXPECT_TRUE(play.isShown("LevelCurrent4"));

  // Empties the list first, so the comparison after the tap sees that tap's vibration alone.
  play.engine().takeVibrations();
  play.tap("LevelButton5");
  EXPECT_EQ(play.engine().takeVibrations(), std::vector<std::string>{"refusal"});
  EXPECT_FALSE(play.isShown("LevelImagesWindow"));
  play.tap("LevelButton2");
  // Gives the window time to open before its contents are read.
  play.runFor(0.4);
  ASSERT_TRUE(play.isShown("LevelImagesWindow"));
  auto* pictures = play.engine().findComponent<LevelImagesScreenHandler>();
  EXPECT_EQ(pictures->shownPictures, 5);
  EXPECT_EQ(pictures->shownStars, 1);
  EXPECT_EQ(*play.find("LevelTitleText")->textString(), "2");
  play.tap("CloseLevelImagesButton");
  EXPECT_FALSE(play.isShown("LevelImagesWindow"));
}

// The driver is stopped while season 2 is still downloading; the next run resumes it for nothing.
TEST(SeasonsDriver, ADownloadKilledHalfWayResumesOnTheNextRunWithoutPaying) {
  REQUIRE_GENERATED();
  TempDir tree("seasons-killed-tree");
  writeSeasonTree(tree.path(), 2);
  ServerProcess server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  TempDir dir("seasons-killed");
  const std::string config = dir.path() + "/config.json";
  // Points the driver at the loopback server; the file is closed by the end of the statement,
  // before the driver starts and reads it.
  std::ofstream(config) << Json{{"contentServer", server.base()}}.dump();
  const std::vector<std::string> args = {"--headless", "--script", "-", "--assets", QM_ASSETS_SMALL_DIR,
                                         "--data-dir", dir.path(), "--config", config};
  // An answer that is not JSON becomes an empty object, so a later check fails on a missing value
  // instead of throwing.
  auto ask = [](DriverProcess& d, const std::string& q) {
    Json j = Json::parse(d.ask(q), nullptr, false);
    return j.is_discarded() ? Json::object() : j;
  };
  {
    DriverProcess d(QM_BIN, args);
    ASSERT_TRUE(d.ok());
    // The store is filled before "start" so that the game finds these values when it comes up. The
    // 4000 coins have to cover season 2.
    d.send("store set coinsCount int 4000");
    d.send("store set syncEnabled bool false");
    d.send("start");
    d.send("scene SeasonsScreen");
    d.send("frames 2");
    d.send("tap UnlockButton2");
    // Must stop part-way through the download. A faster loader could finish within 20 frames, and
    // the checks on progress would then fail.
    d.send("frames 20");
    Json loader = ask(d, "inspect SeasonLoader");
    // A missing loader reads as 0 and fails here, so the comparison after it cannot pass on
    // defaults.
    EXPECT_GT(loader.value("seasonLoadingProgress", 0), 0);
    EXPECT_LT(loader.value("seasonLoadingProgress", 0), loader.value("seasonLength", 0));
    d.send("quit");
    EXPECT_EQ(d.finish(), 0);
  }
  // Counted after the first process has ended, so no more files can arrive meanwhile.
  const int part = seasonFilesIn(dir.path(), 2);
  EXPECT_GT(part, 0);
  EXPECT_LT(part, 90) << "the run was stopped half-way";
  {
    // The same arguments give the same data folder and config, and no store values are set, so
    // coins and the unlocked season come from the first run.
    DriverProcess d(QM_BIN, args);
    ASSERT_TRUE(d.ok());
    d.send("start");
    d.send("scene SeasonsScreen");
    // No card is tapped: opening the screen resumes the download, and 200 frames have to be enough
    // to finish it.
    d.send("frames 200");
    EXPECT_EQ(ask(d, "store get downloadedSeasons stringarray")["value"], Json::array({"2"}));
    // The price is taken off once over both runs.
    EXPECT_EQ(ask(d, "store get coinsCount int")["value"], 4000 - seasonCoinsCost(2));
    EXPECT_EQ(ask(d, "inspect SeasonButtonHandler")["look"], "builtin") << "the first card is season 1";
    d.send("quit");
    EXPECT_EQ(d.finish(), 0);
  }
  // The files of both runs together make up the whole season, 9 × 5 pictures and as many
  // thumbnails.
  EXPECT_EQ(seasonFilesIn(dir.path(), 2), 90);
}

}  // namespace
