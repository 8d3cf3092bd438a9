// The classic screen's flows in the whole game: the bonus window after every fifth picture and its
// tripling, adCounter across screens, the daily pack with fast mode off, the shape unlock at the 20th
// well-done picture, pause and the board without legendary pictures.
#include <gtest/gtest.h>

#include "board/piece_image_loader.h"
#include "board/time_manager.h"
#include "classic/zen_textures_loader.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"

namespace qm {
namespace {

using test::GameRun;

struct ClassicFlow : ::testing::Test {
  GameRun run;
  void SetUp() override {
    run.pastTutorial(2);
    run.prefs().setInt(keys::seasonCurrentLevel(1), 3);  // ten season-1 pictures
  }
  // The launch, past the start-up's loading cover (which takes the touches while the shapes load).
  void launch() {
    run.start();
    run.runFor(4);
    // Quick solves pass the first legendary threshold at once, and its window would hold the flow
    // under test; the legendary flow has its own test below.
    GameAssetLoaderStatics::legendaryArray.clear();
  }
  void open(const std::string& pack = "all") {
    InitialLoaderStatics::currentPack = pack;
    run.engine().loadScene("GameScreen");
    run.runFor(2);
  }
  PieceImageLoader& piece() { return *run.component<PieceImageLoader>(); }
  // Drags the piece onto its true place and holds it there until it has caught up, as a finger would.
  void solve() {
    Engine& e = run.engine();
    Vec3 at = e.worldToScreen(run.find("Mask").position());
    Vec3 home = piece().truePosition;
    e.pointerPress(at.x, at.y);
    run.frames(1);
    for (int i = 1; i <= 18; ++i) {
      e.pointerMove(at.x + (home.x - at.x) * i / 18.f, at.y + (home.y - at.y) * i / 18.f);
      run.frames(1);
    }
    run.runFor(0.4);
    e.pointerRelease(home.x, home.y);
    run.frames(1);
  }
  int coins() { return run.prefs().getInt(keys::coinsCount, 0); }
  bool shown(const std::string& name) { return run.find(name).activeInHierarchy(); }
};

TEST_F(ClassicFlow, FiveSolvesOpenTheBonusWindowWithTheirSumAndTheAdvertTriplesIt) {
  launch();
  open();
  const int before = coins();
  ZenTexturesLoader& pool = *run.component<ZenTexturesLoader>();
  for (int i = 0; i < 5; ++i) {
    solve();
    run.runFor(2.5);
    EXPECT_EQ(StaticFields::adCounter, i < 4 ? i + 1 : 0);
  }
  const int sum = coins() - before;
  ASSERT_GT(sum, 0);
  EXPECT_TRUE(piece().isBonusWindowVisible);
  EXPECT_EQ(*run.find("bonusText").textString(), "+" + std::to_string(sum));
  EXPECT_EQ(*run.find("bonusSkipText").textString(), "SKIP");
  // The sixth picture waits for the window.
  const int served = pool.currentIndex;
  run.runFor(3);
  EXPECT_EQ(pool.currentIndex, served);

  run.tap("TripleBonusButton");  // no advertising service here: the advert counts as watched
  run.frames(2);
  EXPECT_EQ(*run.find("bonusText").textString(), "+" + std::to_string(3 * sum));
  EXPECT_EQ(coins(), before + 3 * sum);
  EXPECT_EQ(*run.find("bonusSkipText").textString(), "CONTINUE");
  run.tap("TripleBonusButton");  // the sum is tripled once
  run.frames(2);
  EXPECT_EQ(coins(), before + 3 * sum);

  run.tap("SkipBonusButton");
  run.frames(3);
  EXPECT_FALSE(shown("BonusWindow"));
  EXPECT_EQ(pool.currentIndex, served + 1);
  EXPECT_EQ(piece().currentBonusSum, 0);
}

TEST_F(ClassicFlow, TheBonusCountSurvivesLeavingTheScreen) {
  launch();
  open();
  for (int i = 0; i < 3; ++i) {
    solve();
    run.runFor(2.5);
  }
  run.engine().loadScene("MainMenu");
  run.runFor(1);
  open();
  for (int i = 0; i < 2; ++i) {
    solve();
    run.runFor(2.5);
  }
  EXPECT_TRUE(piece().isBonusWindowVisible);
}

TEST_F(ClassicFlow, WellDonePanelCountsUpAndTheTwentiethUnlocksAShape) {
  run.prefs().setBool(keys::fastModeOn, false);
  run.prefs().setInt(keys::currentMaskProgress, 19);
  launch();
  ASSERT_FALSE(StaticFields::fastModeOn);
  open();
  solve();
  run.runFor(4);
  EXPECT_TRUE(shown("WellDone"));
  EXPECT_TRUE(piece().canGoNext);
  EXPECT_EQ(*run.find("scoreText").textString(), piece().GetScoreValue());
  EXPECT_TRUE(shown("newMaskWindow"));
  EXPECT_EQ(run.prefs().getInt(keys::availableMasksNumber, 1), 2);
  EXPECT_EQ(run.prefs().getInt(keys::currentMaskProgress, -1), 0);
  run.tap("HideNewMaskButton");
  run.frames(2);
  EXPECT_FLOAT_EQ(run.find("maskProgressSlider").slider->value, 0);

  run.tap("NextLevelButton");
  run.frames(3);
  EXPECT_FALSE(shown("WellDone"));
  solve();
  run.runFor(4);
  EXPECT_EQ(run.prefs().getInt(keys::currentMaskProgress, -1), 1) << "the 21st counts 1";
  EXPECT_GT(piece().totalTime, piece().timer) << "two levels of time";
}

TEST_F(ClassicFlow, TheDailyPackWithFastModeOffOpensTheDailyWindow) {
  run.prefs().setBool(keys::fastModeOn, false);
  launch();
  run.putDownloaded("Season1/001_adventureLevel.jpg", "dailyLevel_0.jpg");
  InitialLoaderStatics::dailyLevelsArray = {std::make_shared<ImageModel>(
      "dailyLevel_0.jpg", "dailyLevel_0.jpg", 1, 1, "Author", "com.velmora.qlm.dailypack", false, "d.jpg")};
  open("dailypack");
  ASSERT_EQ(StaticFields::currentImage->packTitle, "com.velmora.qlm.dailypack");
  solve();
  run.runFor(2);
  EXPECT_TRUE(shown("DailyWindow"));
  EXPECT_FALSE(shown("WellDone"));
  EXPECT_TRUE(StaticFields::isAddDailyToRandom);
  EXPECT_FALSE(run.prefs().getBool(keys::isAddDailyToRandom)) << "in memory only";
}

// Every daily picture is reachable with fast mode off: each but the last leads on through the
// well-done panel, a replay does not count twice, and the last one opens the daily window.
TEST_F(ClassicFlow, TheDailyPackWithFastModeOffPlaysEveryPictureBeforeTheDailyWindow) {
  run.prefs().setBool(keys::fastModeOn, false);
  launch();
  ImageList daily;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "dailyLevel_" + std::to_string(i) + ".jpg";
    run.putDownloaded("Season1/00" + std::to_string(i + 1) + "_adventureLevel.jpg", name);
    daily.push_back(std::make_shared<ImageModel>(name, name, 1, 1, "Author", "com.velmora.qlm.dailypack", false, "d.jpg"));
  }
  InitialLoaderStatics::dailyLevelsArray = daily;
  open("dailypack");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(StaticFields::currentImage->title, daily[static_cast<size_t>(i)]->title);
    solve();
    run.runFor(4);
    if (i == 2) break;
    ASSERT_TRUE(shown("WellDone")) << i;
    EXPECT_FALSE(shown("DailyWindow")) << i;
    EXPECT_EQ(*run.find("nextLevelText").textString(), "Next Level");
    if (i == 0) {
      run.tap("ReplayButton");
      run.frames(3);
      ASSERT_EQ(StaticFields::currentImage->title, daily[0]->title);
      solve();
      run.runFor(4);
      ASSERT_TRUE(shown("WellDone")) << "the replayed first picture still leads on";
    }
    run.tap("NextLevelButton");
    run.frames(3);
  }
  EXPECT_TRUE(shown("DailyWindow"));
  EXPECT_FALSE(shown("WellDone"));
}

TEST_F(ClassicFlow, PauseFreezesTheClockAndResumeBringsThePieceBack) {
  launch();
  open();
  run.tap("PauseButton");
  run.frames(1);
  EXPECT_EQ(run.engine().timeScale(), 0);
  EXPECT_FLOAT_EQ(run.find("Mask").opacity(), 0);
  const float t = run.find("TimeManager").getComponent<TimeManager>()->GetTime();
  run.runFor(1);
  EXPECT_FLOAT_EQ(run.find("TimeManager").getComponent<TimeManager>()->GetTime(), t);
  run.tap("ResumeButton");
  run.frames(2);
  EXPECT_EQ(run.engine().timeScale(), 1);
  EXPECT_FLOAT_EQ(run.find("Mask").opacity(), 1);
  EXPECT_FALSE(shown("PauseWindow"));
  EXPECT_GT(run.find("TimeManager").getComponent<TimeManager>()->GetTime(), t);
}

TEST_F(ClassicFlow, WithoutLegendaryPicturesTheProgressWrapsAndTheBarStaysHidden) {
  run.prefs().setInt(keys::scoreProgress, 9999);
  launch();  // and the package holds no legendary pictures
  open();
  EXPECT_FLOAT_EQ(run.find("progressSlider").opacity(), 0);
  solve();
  run.runFor(2.5);
  const int score = StaticFields::totalScore;  // the total started at 0
  ASSERT_GT(score, 0);
  EXPECT_EQ(StaticFields::progressScore, 9999 + score - 10000) << "the first threshold was paid";
  EXPECT_EQ(run.prefs().getInt(keys::scoreProgress, -1), StaticFields::progressScore);
  EXPECT_EQ(run.prefs().getInt(keys::legendaryCount, 0), 0);
  EXPECT_FALSE(shown("newLegendaryWindow"));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The legendary pictures are the package's own; what was unlocked is still there after a restart.
TEST(ZenPanel, ThreeWatchedAdvertsUnlockTheNextLegendaryPicture) {
  test::TempFolder data("legendary");
  {
    GameRun run(1080, 2340, data.path());
    run.pastTutorial(12);  // past adventure level 10: the classic mode is open
    run.start();
    run.runFor(4);
    const ImageList& legendary = GameAssetLoaderStatics::legendaryArray;
    ASSERT_GE(legendary.size(), 2u) << "the package holds legendary pictures";
    EXPECT_EQ(legendary[0]->title, "legendary_01");
    EXPECT_EQ(legendary[1]->title, "legendary_02");
    run.tap("ZenButton");
    run.frames(2);
    ASSERT_TRUE(run.find("ZenCanvas").activeSelf());
    EXPECT_TRUE(run.prefs().getBool(keys::zenUnlocked));
    EXPECT_EQ(*run.find("legendaryButtonCount").textString(), "no unlocked levels");
    run.vibrations();
    run.tap("legendaryButton");  // nothing unlocked yet: refused, and the menu stays
    run.frames(2);
    EXPECT_EQ(run.vibrations(), std::vector<std::string>{"refusal"});
    run.tap("starterPackButton");  // no starter pack on this device
    run.frames(2);
    EXPECT_EQ(run.vibrations(), std::vector<std::string>{"refusal"});
    EXPECT_EQ(run.engine().sceneName(), "MainMenu");

    for (int i = 1; i <= 3; ++i) {
      run.tap("WatchAdButton");  // no advertising service: each advert counts as watched at once
      run.runFor(2.5);           // the button blinks three times first
      EXPECT_EQ(*run.find("LegendaryUnlockerCounter").textString(), i < 3 ? std::to_string(i) + "/3" : "0/3");
    }
    EXPECT_EQ(run.prefs().getInt(keys::legendaryCount, 0), 1);
    EXPECT_EQ(run.prefs().getInt(keys::legendaryUnlockerCount, -1), 0);
    EXPECT_EQ(StaticFields::legendaryCount, 1);
    EXPECT_TRUE(run.find("NewLegendaryWindow").activeSelf());
    EXPECT_TRUE(run.find("newLegendaryImage").sprite());
    EXPECT_EQ(*run.find("legendaryButtonCount").textString(), "1 levels unlocked");
    run.tap("CloseNewLegendaryButton");
    run.frames(2);
    run.tap("legendaryButton");
    run.runFor(1);
    EXPECT_EQ(run.engine().sceneName(), "GameScreen");
    EXPECT_EQ(InitialLoaderStatics::currentPack, "legendary");
    EXPECT_EQ(StaticFields::currentImage->title, "legendary_01");
    EXPECT_TRUE(run.find("BackgroundImage").sprite()) << "the picture is on the board";
  }
  GameRun again(1080, 2340, data.path());
  again.start();
  again.runFor(4);
  EXPECT_EQ(StaticFields::legendaryCount, 1);
  again.tap("ZenButton");
  again.frames(2);
  EXPECT_EQ(*again.find("legendaryButtonCount").textString(), "1 levels unlocked");
  again.tap("legendaryButton");
  again.runFor(1);
  ASSERT_EQ(again.engine().sceneName(), "GameScreen");
  ZenTexturesLoader& pool = *again.component<ZenTexturesLoader>();
  EXPECT_EQ(pool.imagesFilenames, std::vector<std::string>{"package:Legendary/legendary_01.jpg"});
}

}  // namespace
}  // namespace qm
