// Screenshots of the pro screens through the off-screen renderer: the level in play, the cross window,
// the results and the selection window. They are written under the build folder for a look, and
// checked for what a player must see (the card over a dimmed board, the piece on the picture).
#include <gtest/gtest.h>

#include <filesystem>

#include "board/piece_mover_drag_script.h"
#include "feedback/vibro_handler.h"
#include "platform/images.h"
#include "platform/sdl/sdl_renderer.h"
#include "pro/bonuses_handler.h"
#include "pro/cross_window_handler.h"
#include "pro/hardcore_level_completed.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_select_level_handler.h"
#include "pro/hardcore_timer_handler.h"
#include "pro_test_support.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::protest;

namespace {

// Plays the pro screens on a simulated engine, renders chosen moments to PNG files and reads
// pixels back from them. Each test fills the prefs and static fields first, because the scene is
// built from them on load, and then steps the engine between player actions. The shots are decoded
// from the saved file, so a pixel check also covers the written picture. Points are given from the
// bottom left as on the screen, while picture rows run from the top: in a picture 2340 high, 300
// from the bottom is row 2039.
struct Shot {
  TexturePtr picture;
  Color at(int x, int yFromBottom) const {
    int y = picture->height - 1 - yFromBottom;
    const uint8_t* p = &picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4];
    return Color::rgb255(p[0], p[1], p[2], p[3]);
  }
};

float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

// The engine reference is bound to what env owns, so env has to stay declared before it. The
// renderer size of 1080 by 2340 matches the engine's default size, which lets screen positions
// serve as pixel positions.
struct ProShots : ::testing::Test {
  ProEngine env;
  Engine& e = *env.engine;
  std::unique_ptr<FrameRenderer> renderer = makeOffscreenRenderer(1080, 2340);
  std::string dir = std::string(QM_SCREENSHOTS) + "/pro";

  void SetUp() override {
    // A skip in SetUp leaves the test body unrun, so the tests below can use the renderer without
    // checking it.
    if (!renderer) GTEST_SKIP() << "no off-screen renderer here";
    std::filesystem::create_directories(dir);
  }
  // Saves the frame, reads the file back and decodes it. A failed step is only recorded and the
  // caller goes on, and at() needs a decoded picture.
  Shot shoot(const std::string& name) {
    std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(renderer->saveScreenshot(e, path));
    auto bytes = AppDataFolder(dir).read(name + ".png");
    Shot s;
    if (bytes) s.picture = decodePng(bytes->data(), bytes->size());
    EXPECT_TRUE(s.picture);
    return s;
  }
  HardcorePieceImageLoader& piece() { return *e.findComponent<HardcorePieceImageLoader>(); }
  // True while the piece is open for a move: no success is marked and the timer runs. This tells a
  // turn in play from the countdown and the success animation.
  bool waiting() {
    return !e.find("MoverPanel").getComponent<PieceMoverDragScript>()->isSuccess &&
           e.findComponent<HardcoreTimerHandler>()->timerOn;
  }
  // Plays one right turn lasting the given seconds, then steps on to the next turn or the end of
  // the level. The ASSERT leaves only this helper, not the calling test.
  void playTurn(double sec) {
    ASSERT_TRUE(env.stepUntil([&] { return waiting(); }));
    env.seconds(sec);
    // Success is marked before the position is checked. It is the flag waiting() reads, so the
    // wait below is for the next turn and does not stop at this one.
    e.find("MoverPanel").getComponent<PieceMoverDragScript>()->SetIsSuccess(true);
    piece().CheckIsRight(piece().truePosition);
    env.stepUntil([&] { return waiting() || piece().isTimeEnded; });
  }
};

TEST_F(ProShots, LevelInPlayThenCrossWindowThenResults) {
  env.prefs->setInt(keys::unlockedHardcoreLevelsNumber, 3);
  env.prefs->setInt(keys::compassBonusesCount, 2);
  StaticFields::imageNumberInList = 1;
  ASSERT_TRUE(e.loadScene("HardcoreGameplayScreen"));
  env.frames(1);
  env.seconds(0.6);
  shoot("pro_countdown");
  playTurn(1);
  ASSERT_TRUE(env.stepUntil([&] { return waiting(); }));
  env.seconds(0.8);
  e.findComponent<BonusesHandler>()->TrySpawnBonus({});
  e.findComponent<BonusesHandler>()->TrySpawnBonus({});
  env.seconds(0.8);
  piece().ActivateRadar();
  env.frames(2);
  Shot play = shoot("pro_in_play");
  // The waiting piece shows the part of the picture under its place, at 0.9 over its white rim.
  Vec2 p = e.find("Mask").screenCenter();
  Vec3 home = piece().truePosition;
  // Offsets of 110 pixels reach three corners of the piece, and the same offsets from its true
  // place find the matching spots on the board.
  for (Vec2 d : {Vec2{-110, 110}, Vec2{110, 110}, Vec2{-110, -110}}) {
    Color onPiece = play.at(static_cast<int>(p.x + d.x), static_cast<int>(p.y + d.y));
    Color below = play.at(static_cast<int>(home.x + d.x), static_cast<int>(home.y + d.y));
    // White is 1, so a board value of 0.5 should show on the piece as 0.9 * 0.5 + 0.1 = 0.55, give
    // or take 0.08.
    EXPECT_NEAR(onPiece.r, 0.9f * below.r + 0.1f, 0.08) << d.x << "," << d.y;
    EXPECT_NEAR(onPiece.g, 0.9f * below.g + 0.1f, 0.08) << d.x << "," << d.y;
    EXPECT_NEAR(onPiece.b, 0.9f * below.b + 0.1f, 0.08) << d.x << "," << d.y;
  }

  piece().OnCrossPause();
  env.seconds(0.4);  // the card pops in while play stands still
  Shot cross = shoot("pro_cross_window");
  // The same pixel is read in both shots, so the comparison needs no fixed colour for the board.
  EXPECT_LT(brightness(cross.at(40, 300)), brightness(play.at(40, 300))) << "the board is dimmed";
  // The card colour has a brightness of about 0.987, so this point must be brighter than about
  // 0.937.
  EXPECT_NEAR(brightness(cross.at(110, 1170)), brightness(Color::hex("#FFFDF7")), 0.05) << "the card";
  e.findComponent<CrossWindowHandler>()->OnContinuePress();

  piece().OnPausePress();
  env.frames(30);
  shoot("pro_pause_window");
  piece().OnResumePress();
  ASSERT_TRUE(env.stepUntil([&] { return waiting(); }));
  env.seconds(0.5);
  e.find("MoverPanel").getComponent<PieceMoverDragScript>()->SetIsSuccess(true);
  piece().CheckIsRight(piece().truePosition);
  // The shot is taken 0.45 seconds after the right move, before the test steps on to the next
  // turn.
  env.seconds(0.45);
  shoot("pro_success");
  env.stepUntil([&] { return waiting(); });
  // Turn 1 came from playTurn and turn 2 was made by hand above, so this loop adds the eight that
  // bring the level to ten.
  for (int t = 3; t <= 10; ++t) playTurn(0.5);
  ASSERT_TRUE(piece().isTimeEnded);
  env.seconds(1);
  shoot("pro_turn10");
  env.seconds(4);
  Shot shot = shoot("pro_results");
  EXPECT_NEAR(brightness(shot.at(540, 700)), brightness(Color::hex("#FFFDF7")), 0.08) << "the results card";
  EXPECT_EQ(e.findComponent<HardcoreLevelCompleted>()->inspect()["starsLit"], 3);
}

TEST_F(ProShots, FailedLevelResults) {
  env.prefs->setInt(keys::unlockedHardcoreLevelsNumber, 1);
  env.prefs->setInt(keys::hardcoreUnlockedInZenNumber, 1);
  StaticFields::imageNumberInList = 1;
  // A total of 12 seconds is short enough to run out: one turn uses about two, and then no further
  // move is made.
  StaticFields::secondsInTotalHardcore = 12;
  ASSERT_TRUE(e.loadScene("HardcoreGameplayScreen"));
  env.frames(1);
  playTurn(2);
  ASSERT_TRUE(env.stepUntil([&] { return piece().isTimeEnded; }, 30));
  env.seconds(1);
  shoot("pro_time_up");
  env.seconds(3);
  shoot("pro_results_failed");
  Json r = e.findComponent<HardcoreLevelCompleted>()->inspect();
  EXPECT_EQ(r["ReplayButton"], true);
  EXPECT_EQ(r["NeedToUnlockNextLevelLabal"], true);
  // The unlock of a level from the results: the new-level window with the level's picture.
  piece().HardcoreUnlocked("002_hardcoreLevel.jpg", 2, false);
  env.seconds(0.6);
  shoot("pro_new_level");
  EXPECT_TRUE(e.find("NewHardcoreUnlockedWindow").activeInHierarchy());
}

TEST_F(ProShots, SelectionWindow) {
  e.registerScene({"Menu", 5, [](Element& root) {
                     root.addChild("VibroHandler").addComponent<VibroHandler>();
                     buildHardcoreSelectWindow(root);
                   }});
  env.prefs->setInt(keys::unlockedHardcoreLevelsNumber, 7);
  // Seven entries with lootbox positions 2 and 6 give the list 1, L1, 2, 3, 4, L2, 5.
  env.prefs->setIntArray(keys::unlockedHardcoreIndexes, {2, 6});
  env.prefs->setIntArray(keys::myLootboxOrderArray, {1, 2});
  env.prefs->setInt(keys::completedLevelsCount, 3);
  env.prefs->setInt(keys::hardcoreStarsCountLevel(1), 3);
  env.prefs->setInt(keys::hardcoreHighscoreLevel(1), 12840);
  env.prefs->setInt(keys::lootboxStarsCountLevel(1), 2);
  env.prefs->setInt(keys::hardcoreStarsCountLevel(2), 1);
  // A cell whose thumbnail is missing is left out of the grid, so both lootbox entries need a file
  // under their own name to reach the seven cells expected below.
  env.download("Hardcore/Thumbs/004_hardcoreLevel_thumb.jpg", "001_lootbox_thumb.jpg");
  env.download("Hardcore/Thumbs/005_hardcoreLevel_thumb.jpg", "002_lootbox_thumb.jpg");
  e.loadScene("Menu");
  e.findComponent<HardcoreSelectLevelHandler>()->OpenWindow();
  env.seconds(0.5);
  Shot s = shoot("pro_select");
  EXPECT_EQ(e.findComponent<HardcoreSelectLevelHandler>()->inspect()["cells"].size(), 7u);
  // The first cell shows its thumbnail, not the card behind it.
  Vec2 c = e.find("HardcoreLevelCell1").screenCenter();
  EXPECT_GT(std::abs(brightness(s.at(static_cast<int>(c.x), static_cast<int>(c.y) + 60)) - brightness(Color::hex("#FFFDF7"))),
            0.02f);
}

}  // namespace
