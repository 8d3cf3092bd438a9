// Downloads arriving in the background take over from level 51, and the driver speaks for the adventure screens.
#include <gtest/gtest.h>

#include <filesystem>

#include "adventure/adventure_image_loader.h"
#include "adventure/adventure_level_preview.h"
#include "adventure/adventure_levels_screen_handler.h"
#include "adventure/adventure_piece_image_loader.h"
#include "adventure_test_support.h"
#include "content/game_asset_loader.h"
#include "platform/json.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Runs the adventure screens against two outside processes: a local server that hands out level
// files, and the game binary driven by text commands. The first test plays from the packaged
// levels into downloaded ones, reading the shown picture and the stored progress after each step.
// The second sends commands and reads JSON replies, so what it knows of the game comes through the
// driver. In both, the level map is opened last, because it shows the progress left by the play
// before it.
std::string picture(Play& play) {
  return play.images() ? play.images()->inspect()["picture"].get<std::string>() : "";
}

TEST(AdventureDownloads, AtTheEndOfThePackageTheCloudWindowWaitsAndDownloadedLevelsTakeOver) {
  REQUIRE_GENERATED();
  TempDir tree("adventure-tree");
  writeSmallServerTree(tree.path(), 56);
  ServerProcess server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  TempDir dir("adventure-downloads");
  // A player who switched the downloads off and has played the package to its end.
  Play play(dir.path(), 1080, 2340, 7, server.base(), [](Prefs& p) {
    // Frontier 50 with four pro unlocks counted means that finishing 50 brings unlock 5, since 50
    // / 10 = 5. The cloud window can only follow once that unlock window is closed.
    p.setBool(keys::syncEnabled, false);
    p.setInt(keys::currentAdventureLevel, 50);
    p.setInt(keys::hardcoreUnlockedInZenNumber, 4);
    p.setInt(keys::unlockedHardcoreLevelsNumber, 4);
  });
  play.runFor(1);
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "051_adventureLevel.jpg")) << "nothing downloads with sync off";

  play.openLevel(50);
  // Level 50 shows a pro picture: multiples of ten borrow one, and 50 / 10 gives 005.
  ASSERT_EQ(picture(play), "Hardcore/005_hardcoreLevel.jpg");
  play.solve();
  ASSERT_TRUE(play.piece()->isNewHardcoreUnlockedActive);
  play.runFor(1.6);
  play.tap("HideNewHardcoreUnlockedButton");
  ASSERT_TRUE(play.runUntil([&] { return play.isShown("CloudLoadingWindow"); }, 1));

  // The window switches the downloads on and moves on as soon as level 51 has arrived.
  ASSERT_TRUE(play.runUntil([&] { return picture(play) == "051_adventureLevel.jpg"; }, 30));
  EXPECT_TRUE(StaticFields::syncEnabled);
  EXPECT_EQ(play.getInt(keys::currentAdventureLevel, 1), 51);
  EXPECT_EQ(StaticFields::currentZenLevel, 51);

  // The downloads go on behind the play; each next level is there when its turn comes.
  for (int level = 52; level <= 54; ++level) {
    // Waits for one level more than the next step needs: before 51 is solved to reach 52, the
    // stored number must be at least 53. The last round waits for 55, still within the 56 asked of
    // the server tree.
    play.runUntil([&] { return play.getInt(keys::lastDownloadedClassicLevelNumber, 50) > level; }, 30);
    play.solve();
    EXPECT_EQ(picture(play), "0" + std::to_string(level) + "_adventureLevel.jpg") << level;
    EXPECT_EQ(play.getInt(keys::currentAdventureLevel, 1), level);
  }

  // And the map shows them.
  play.engine().loadScene("AdventureLevelsScreen");
  play.frames(1);
  AdventureLevelsScreenHandler* map = play.levelMap();
  ASSERT_TRUE(map);
  // The map is built over several frames, so its list of cells is complete only when building()
  // turns false.
  play.runUntil([&] { return !map->building(); }, 5);
  std::vector<int> shown;
  for (auto& c : map->shownLevels()) shown.push_back(c.level);
  for (int level : {51, 52, 53, 54}) EXPECT_NE(std::find(shown.begin(), shown.end(), level), shown.end()) << level;
  EXPECT_TRUE(map->previewOf(54)->isAvailable) << "the frontier is open";
}

// Parses without exceptions. A reply that is not JSON becomes an empty object, so a missing field
// shows up as a failed check and not as a crash on a discarded value.
Json parse(const std::string& line) {
  Json j = Json::parse(line, nullptr, false);
  return j.is_discarded() ? Json::object() : j;
}

TEST(AdventureDriver, InspectsThePieceDragsItHomeAndInspectsTheLevelMap) {
  REQUIRE_GENERATED();
  TempDir dir("adventure-driver");
  DriverProcess d(QM_BIN, {"--headless", "--script", "-", "--assets", QM_ASSETS_SMALL_DIR, "--data-dir", dir.path(),
                           "--seed", "3"});
  ASSERT_TRUE(d.ok());
  // Sent before the start so that no download can add levels; the count of 50 further down depends
  // on it.
  d.send("network offline");
  d.send("start");
  d.send("wait 0.5");
  // The level has to be set before the scene loads, as the gameplay screen opens the current one.
  d.ask("state set currentZenLevel 7");
  d.send("scene AdventureGameplayScreen");
  d.send("wait 1");
  Json piece = parse(d.ask("inspect AdventurePieceImageLoader"));
  for (const char* field : {"truePosition", "canvasScale", "canSkip", "isSolved", "isMovingPuzzle", "timerValue",
                            "isNewHardcoreUnlockedActive"})
    EXPECT_TRUE(piece.contains(field)) << field;
  ASSERT_TRUE(piece["truePosition"].is_array());
  EXPECT_FALSE(piece["isMovingPuzzle"].get<bool>());
  EXPECT_TRUE(piece["canSkip"].get<bool>());
  EXPECT_GT(piece["timerValue"].get<float>(), 0);
  Json mask = parse(d.ask("get Mask"));
  const float tx = piece["truePosition"][0], ty = piece["truePosition"][1];
  // The drag starts at the piece's own centre and ends on truePosition, both in the same screen
  // coordinates.
  d.send("press " + std::to_string(mask["x"].get<float>()) + " " + std::to_string(mask["y"].get<float>()));
  d.send("move " + std::to_string(tx) + " " + std::to_string(ty));
  d.send("wait 0.4");
  d.send("release " + std::to_string(tx) + " " + std::to_string(ty));
  Json solved = parse(d.ask("inspect AdventurePieceImageLoader"));
  EXPECT_TRUE(solved["isSolved"].get<bool>());
  d.send("wait 1.3");
  EXPECT_EQ(parse(d.ask("state currentZenLevel"))["value"], 8);

  d.send("scene AdventureLevelsScreen");
  d.send("wait 1");
  Json map = parse(d.ask("inspect AdventureLevelsScreenHandler"));
  ASSERT_TRUE(map["levels"].is_array());
  EXPECT_EQ(map["levels"].size(), 50u);
  // Level 7 was solved above, yet 49 of 50 are locked: solving a level that is not the frontier
  // leaves the frontier at 1.
  EXPECT_EQ(map["locked"].size(), 49u) << "frontier 1: only level 1 open";
  EXPECT_EQ(map["locked"][0], 2);
  d.send("quit");
  EXPECT_EQ(d.finish(), 0) << "no command failed";
}

}  // namespace
