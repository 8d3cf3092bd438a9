// The loading screen's layout and intro, the cloud hint and the cloud loading window.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/cloud_loading_window_handler.h"
#include "content/game_asset_loader.h"
#include "content/loading_screen_loader.h"
#include "content/loading_screens.h"
#include "content_test_support.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

TEST(LoadingPieceLayout, CropsToTheScreenAndPlacesThePiece) {
  struct Case {
    int w, h, W, H;
    float offset;
    Rect crop;
    Rect piece;
    float trueY;
  };
  // Expected values worked out by hand from the picture and screen sizes.
  const std::vector<Case> cases = {
      // Phone portrait, full-size picture: the screen is taller, so a slice of the width is taken.
      {2048, 3072, 1080, 2340, 0.5f, {315.08f, 0, 1417.85f, 3072}, {827.08f, 2428.15f, 393.85f, 393.85f}, 1999.57f},
      {2048, 3072, 1080, 2340, 0.f, {0, 0, 1417.85f, 3072}, {512.0f, 2428.15f, 393.85f, 393.85f}, 1999.57f},
      // Landscape screen: the whole width, a slice of the height at the given offset.
      {2048, 3072, 2340, 1080, 1.f, {0, 2126.77f, 2048, 945.23f}, {739.56f, 2253.11f, 568.89f, 568.89f}, 469.36f},
      // A picture too small for the 250-pixel gap: the piece stops at the crop's bottom.
      {128, 192, 1080, 2340, 0.f, {0, 0, 88.62f, 192}, {32.0f, 0, 24.62f, 24.62f}, 150.f},
  };
  for (const auto& c : cases) {
    auto got = layoutLoadingPiece(c.w, c.h, c.W, c.H, c.offset, {300, 300}, c.W / 1080.f);
    const float tol = 0.05f;
    EXPECT_NEAR(got.crop.x, c.crop.x, tol) << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
    EXPECT_NEAR(got.crop.y, c.crop.y, tol);
    EXPECT_NEAR(got.crop.w, c.crop.w, tol);
    EXPECT_NEAR(got.crop.h, c.crop.h, tol);
    EXPECT_NEAR(got.piece.x, c.piece.x, tol);
    EXPECT_NEAR(got.piece.y, c.piece.y, tol);
    EXPECT_NEAR(got.piece.w, c.piece.w, tol);
    EXPECT_NEAR(got.piece.h, c.piece.h, tol);
    EXPECT_NEAR(got.truePosition.x, c.W / 2.f, tol);
    EXPECT_NEAR(got.truePosition.y, c.trueY, tol);
    // The crop keeps the screen's aspect ratio.
    EXPECT_NEAR(got.crop.w / got.crop.h, static_cast<float>(c.W) / c.H, 1e-3);
  }
}

// A bare engine with one scene, for the screens that need no server.
struct BareEngine {
  TempDir tmp{"content-screens"};
  std::unique_ptr<Store> store;
  Engine engine{1080, 2340, AssetFolder(QM_ASSETS_SMALL_DIR), AppDataFolder(tmp.sub("data"))};
  explicit BareEngine(std::function<void(Element&)> build) {
    setLogToStderr(false);
    resetGlobalState();
    std::string err;
    store = Store::open(tmp.sub("data"), &err);
    engine.setStore(store.get());
    engine.registerScene({"Screen", 0, std::move(build)});
    engine.registerScene({"MainMenu", 1, [](Element&) {}});
    engine.registerScene({"AdventureGameplayScreen", 2, [](Element&) {}});
    engine.loadScene(0);
  }
  ~BareEngine() { engine.loadScene(1); }
  void runFor(double s) {
    for (long i = 0; i < std::lround(s * 60); ++i) engine.step(1.0 / 60);
  }
};

TEST(CloudLoadingHint, HidesWithinASecondOfTheDownloadsEnding) {
  BareEngine bare([](Element& root) { addCloudLoadingHint(root); });
  Element* hint = bare.engine.tryFind("CloudLoadingHint");
  ASSERT_TRUE(hint);
  GameAssetLoaderStatics::filesLoading = true;
  hint->setActive(false);
  hint->setActive(true);  // shown while the downloads run
  bare.runFor(3.3);
  EXPECT_TRUE(hint->activeSelf()) << "shown while the downloads run";
  GameAssetLoaderStatics::filesLoading = false;
  double endedAt = bare.engine.time();
  while (hint->activeSelf() && bare.engine.time() < endedAt + 5) bare.engine.step(1.0 / 60);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_LE(bare.engine.time() - endedAt, 1.0 + 1.5 / 60);

  // Shown again while nothing downloads: it goes at once.
  hint->setActive(true);
  bare.runFor(0.1);
  EXPECT_FALSE(hint->activeSelf());
}

struct CloudWindowFixture : ::testing::Test {
  TempDir tmp{"content-window"};
  std::string treeDir = tmp.sub("tree");
  std::string data = tmp.sub("data");
  void SetUp() override {
    TinyTree layout;
    layout.adventure = {141, 142};
    layout.hardcore = {};
    layout.lootbox = {};
    writeTinyTree(treeDir, layout);
    std::string err;
    auto store = Store::open(data, &err);
    ASSERT_TRUE(store) << err;
    Prefs prefs(*store);
    prefs.setInt(keys::currentAdventureLevel, 140);
    prefs.setInt(keys::lastDownloadedClassicLevelNumber, 140);
    prefs.setBool(keys::syncEnabled, false);  // the player had switched downloads off
    store->save();
  }
  // Main menu with start-up, then the adventure screen with the (hidden) window, as play would go.
  void openAdventureScreen(Launch& launch) {
    launch.engine().registerScene({"AdventureGameplayScreen", 1, [](Element& root) { addCloudLoadingWindow(root); }});
    launch.start();
    launch.runFor(0.5);  // the lootbox list and the shapes are in; no level downloads while sync is off
    launch.engine().loadScene("AdventureGameplayScreen");
    launch.runFor(0.1);
  }
};

TEST_F(CloudWindowFixture, MovesOnAsSoonAsTheNextLevelArrives) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  ServerProcess server(treeDir);
  ASSERT_TRUE(server.ok()) << server.error();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
  openAdventureScreen(launch);
  EXPECT_TRUE(launch.urlsContaining("_adventureLevel").empty()) << "sync was off";
  int zenLevel = StaticFields::currentZenLevel;

  Element* window = launch.engine().tryFind("CloudLoadingWindow");
  ASSERT_TRUE(window);
  window->setActive(true);
  const double openedAt = launch.engine().time();
  launch.engine().takeVibrations();
  EXPECT_TRUE(StaticFields::syncEnabled);
  EXPECT_TRUE(launch.prefs().getBool(keys::syncEnabled, false)) << "opening the window switches sync on for good";
  // The first check, 2 s after opening, finds 141 downloaded and starts it.
  bool moved = launch.runUntil([&] { return launch.store().getInt(keys::currentAdventureLevel, 0) == 141; }, 2.1);
  ASSERT_TRUE(moved);
  EXPECT_NEAR(launch.engine().time() - openedAt, 2.0, 2.0 / 60) << "at the first check";
  EXPECT_EQ(StaticFields::currentZenLevel, zenLevel + 1);
  EXPECT_GE(launch.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 141);
  EXPECT_EQ(launch.engine().takeVibrations(), std::vector<std::string>{"light"});
  launch.frame();
  EXPECT_EQ(launch.engine().sceneName(), "AdventureGameplayScreen");
  Element* fresh = launch.engine().tryFind("CloudLoadingWindow");
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->activeSelf()) << "the new level's screen starts without the window";
}

TEST_F(CloudWindowFixture, OfflineOffersTheWayBackAfterTheSixthCheck) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  ServerProcess server(treeDir);
  ASSERT_TRUE(server.ok()) << server.error();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server.base(), /*offline=*/true);
  openAdventureScreen(launch);
  Element* window = launch.engine().tryFind("CloudLoadingWindow");
  ASSERT_TRUE(window);
  window->setActive(true);
  Element* back = launch.engine().tryFind("BackToMenuButton");
  Element* label = launch.engine().tryFind("CheckInternetLabel");
  ASSERT_TRUE(back && label);
  EXPECT_FALSE(back->activeInHierarchy());
  launch.runFor(11.8);
  EXPECT_FALSE(back->activeInHierarchy()) << "five checks are not enough";
  EXPECT_FALSE(label->activeInHierarchy());
  launch.runFor(0.4);
  EXPECT_TRUE(back->activeInHierarchy()) << "shown after the sixth check, about 12 s";
  EXPECT_TRUE(label->activeInHierarchy());
  EXPECT_EQ(launch.store().getInt(keys::currentAdventureLevel, 0), 140);

  // The back button returns to the menu; the loader keeps waiting for the network there.
  launch.engine().takeVibrations();
  Vec2 c = back->screenCenter();
  launch.engine().pointerPress(c.x, c.y);
  launch.frame();
  launch.engine().pointerRelease(c.x, c.y);
  launch.frame();
  EXPECT_EQ(launch.engine().sceneName(), "MainMenu");
  EXPECT_EQ(launch.engine().takeVibrations(), std::vector<std::string>{"light"});
  EXPECT_TRUE(launch.assetLoader()->isRechecking());
}

TEST(LoadingScreen, IntroSlidesTheHeaderToThePieceThenGoes) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  LoadingScreenLoader::loadingScreenInitialized = false;
  LoadingScreenLoader::introStarted = false;
  BareEngine bare([](Element& root) {
    root.addChild("Menu");
    addLoadingScreen(root);
  });
  auto* loader = bare.engine.findComponent<LoadingScreenLoader>();
  ASSERT_TRUE(loader && loader->header && loader->pieceImage && loader->loading);
  ASSERT_TRUE(loader->pieceImage->sprite()) << "a piece was cut from the background";
  float headerX = loader->header->screenCenter().x;
  bare.runFor(0.3);
  float midFade = loader->pieceImage->opacity();
  EXPECT_GT(midFade, 0.3f);
  EXPECT_LT(midFade, 0.7f);
  bare.runFor(0.9);  // fade-in 0.6 s and the 0.5 s slide are over
  EXPECT_NEAR(loader->header->screenCenter().y, loader->truePosition.y, 1.0);
  EXPECT_NEAR(loader->header->screenCenter().x, headerX, 0.01);
  EXPECT_FALSE(LoadingScreenLoader::isLoadingScreenInitialized());
  bare.runFor(1.2);
  EXPECT_TRUE(LoadingScreenLoader::isLoadingScreenInitialized());
  EXPECT_FLOAT_EQ(loader->pieceImage->opacity(), 0);
  EXPECT_TRUE(loader->isRunning(loader->fading)) << "the loading pulse goes on";
  // No shapes are loading in this scene: the screen waits for them, then fades away.
  EXPECT_TRUE(loader->element().activeSelf());
  StaticFields::isLoaded = true;
  bare.runFor(0.5);
  EXPECT_FALSE(loader->element().activeSelf());
}

// Shown once per launch: a screen built after that (the menu, opened again) does not show it, not
// even for the one frame before its start would take it away.
TEST(LoadingScreen, ScreenBuiltAfterTheLaunchNeverShowsIt) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  LoadingScreenLoader::introStarted = true;
  Element* screen = nullptr;
  {
    BareEngine bare([&screen](Element& root) {
      root.addChild("Menu");
      screen = &addLoadingScreen(root);
    });
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->activeInHierarchy()) << "inactive as soon as it is built";
  }
  LoadingScreenLoader::introStarted = false;
}

}  // namespace
