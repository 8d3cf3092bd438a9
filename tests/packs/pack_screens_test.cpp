// The pack screens in the whole game: the pack selection window with and without a catalogue, the
// random switch on the owned packs, coin purchase in the details window and playing an owned pack.
#include <gtest/gtest.h>

#include <fstream>

#include "adventure/scroll_view.h"
#include "content/pack_catalogue.h"
#include "content/pack_loader.h"
#include "packs/packs_grid_setup.h"
#include "packs/purchase_window_setup.h"
#include "packs/purchased_packs_grid_setup.h"
#include "packs/setup_pack.h"
#include "packs/setup_purchased_pack.h"
#include "platform/http/http_client.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"

namespace qm {
namespace {

using test::GameRun;
using List = std::vector<std::string>;

// The file name of picture i of a pack, as the device keeps it.
std::string pictureName(const std::string& id, int i) { return id + "_" + std::to_string(i) + ".jpg"; }

// An entry as the server lists it: author id, separator, then an address whose file name starts at
// character 34. Nothing listens on port 9, so a fetch never succeeds.
std::string pictureEntry(const std::string& id, int i) {
  std::string prefix = "aut/http://127.0.0.1:9/files/pk/";
  prefix.resize(34, 'x');
  return prefix + pictureName(id, i);
}

PackPtr makePack(const std::string& id, bool isFree = true, const std::string& price = "", int pictures = 3) {
  auto p = std::make_shared<Pack>(id, "Pack " + id, "");
  p->isFree = isFree;
  p->price = price;
  for (int i = 0; i < pictures; ++i) p->imagesIds.push_back(pictureEntry(id, i));
  return p;
}

struct PackScreens : ::testing::Test {
  GameRun run;
  void SetUp() override {
    run.pastTutorial(2);
    run.prefs().setInt(keys::seasonCurrentLevel(1), 3);
  }
  // The menu, the zen panel and the pack selection window, as a player opens them.
  void openSelection() {
    run.start();
    run.openPackSelection();
    ASSERT_TRUE(run.find("SelectPackWindow").activeInHierarchy());
  }
  Element& cell(const std::string& name) { return run.find(name); }
  // A finger on an element inside the scrolling list: the list hands the tap on.
  void press(Element& e) {
    ASSERT_TRUE(e.activeInHierarchy()) << e.name();
    Vec2 c = e.screenCenter();
    run.engine().pointerPress(c.x, c.y);
    run.frames(1);
    run.engine().pointerRelease(c.x, c.y);
    run.frames(1);
  }
  void pressSwitch(const std::string& cellName) { press(*cell(cellName).findInChildren("RandomSwitchRow")); }
  SetupPurchasedPack& owned(const std::string& cellName) { return *cell(cellName).getComponent<SetupPurchasedPack>(); }
  std::string notice(const std::string& cellName) { return owned(cellName).inspect()["notice"].get<std::string>(); }
  bool switchOn(const std::string& cellName) { return owned(cellName).inspect()["randomOn"].get<bool>(); }
  List enabled() { return run.prefs().getStringArray(keys::randomEnabledPacks); }
  List childNames(const std::string& grid) {
    List names;
    for (const auto& c : run.find(grid).children())
      if (!c->destroyed()) names.push_back(c->name());
    return names;
  }
};

TEST_F(PackScreens, WithoutACatalogueOnlyTheFixedCellsShow) {
  openSelection();
  EXPECT_FALSE(run.find("orChooseLabel").activeSelf());
  EXPECT_EQ(childNames("PurchasedPacksGrid"), (List{"Basic Pack", "LegendaryPanel", "JPG PACK"}));
  EXPECT_TRUE(childNames("PacksGrid").empty());
  // Opened again, the owned grid still has exactly its fixed cells.
  run.tap("SelectPackBackButton");
  run.runFor(0.5);
  run.tap("SelectPackButton");
  run.runFor(0.5);
  EXPECT_EQ(childNames("PurchasedPacksGrid"), (List{"Basic Pack", "LegendaryPanel", "JPG PACK"}));
}

TEST_F(PackScreens, CataloguePacksGoToTheirGridsWithTheirTexts) {
  auto hidden = makePack("com.velmora.qlm.hidden");
  hidden->isHidden = true;
  auto coins = makePack("com.velmora.qlm.coins", false, "300");
  coins->packDescription = "(please update app)";
  InitialLoaderStatics::packsArray =
      PackList{makePack("com.velmora.qlm.a"), hidden, coins, makePack("com.velmora.qlm.shop", false, "$1.99")};
  run.prefs().setStringArray(keys::downloadedBundles, {"com.velmora.qlm.a"});
  openSelection();
  EXPECT_EQ(childNames("PurchasedPacksGrid"),
            (List{"Basic Pack", "LegendaryPanel", "JPG PACK", "OwnedPack_com.velmora.qlm.a"}));
  // The hidden pack counts for the label but gets no cell; the shop-priced one counts as bought.
  EXPECT_EQ(childNames("PacksGrid"), (List{"PackCell_com.velmora.qlm.coins", "PackCell_com.velmora.qlm.shop"}));
  EXPECT_TRUE(run.find("orChooseLabel").activeSelf());
  Json c = run.find("PackCell_com.velmora.qlm.coins").getComponent<SetupPack>()->inspect();
  EXPECT_EQ(c["price"], "300");
  EXPECT_EQ(c["priceShown"], true);
  EXPECT_EQ(c["packDescription"], "Another awesome levels set");
  // Counted as bought, it downloads at once; offline, it waits after starting its first picture.
  Json shop = run.find("PackCell_com.velmora.qlm.shop").getComponent<SetupPack>()->inspect();
  EXPECT_EQ(shop["priceShown"], false);
  EXPECT_EQ(shop["loading"], "Loading 34%");

  // A drag that starts on a cell scrolls the list rather than pressing the cell.
  auto* scroll = static_cast<ScrollView*>(run.find("PacksScroll").componentByClass("ScrollView"));
  ASSERT_NE(scroll, nullptr);
  const Vec2 onCell = run.find("PackCell_com.velmora.qlm.coins").child(0)->screenCenter();  // on the poster
  run.drag(onCell, {onCell.x, onCell.y + 400}, 0.3);
  EXPECT_GT(scroll->offset, 0);
  EXPECT_FALSE(run.component<PurchaseWindowSetup>()->element().activeSelf());
}

TEST_F(PackScreens, AnOwnedPackDownloadsOnceAndMovesToTheOwnedPacksWhenDone) {
  InitialLoaderStatics::packsArray = PackList{makePack("a")};
  run.prefs().setStringArray(keys::purchasedBundles, {"a"});
  openSelection();
  Engine& e = run.engine();
  PackLoader* loader = PackLoader::find(e, "a");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->packPrefab, run.find("PackCell_a").getComponent<SetupPack>());

  // The window opened again makes a new cell; it takes over the running download.
  run.tap("SelectPackBackButton");
  run.runFor(0.5);
  run.tap("SelectPackButton");
  run.runFor(0.5);
  int loaders = 0;
  e.forEachLiveElement([&](Element& el) { loaders += el.name() == "a_PackLoader" ? 1 : 0; });
  EXPECT_EQ(loaders, 1);
  EXPECT_EQ(PackLoader::find(e, "a"), loader);
  auto* cellNow = run.find("PackCell_a").getComponent<SetupPack>();
  EXPECT_EQ(loader->packPrefab, cellNow);
  EXPECT_EQ(cellNow->inspect()["loading"], "Loading 34%");
  auto count = [&] { return *run.find("AllLevelsCountTextSelect").textString(); };
  const std::string countBefore = count();

  // The pictures arrive (already on the device once the network is back): the cell leaves the
  // catalogue for the owned packs.
  for (int i = 0; i < 3; ++i) run.putDownloaded("Season1/001_adventureLevel.jpg", pictureName("a", i));
  run.game().http().setOffline(false);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 300 && PackLoader::find(e, "a"); ++i) run.frames(1);
    return PackLoader::find(e, "a") == nullptr;
  }());
  run.frames(2);
  EXPECT_TRUE(childNames("PacksGrid").empty());
  EXPECT_EQ(childNames("PurchasedPacksGrid"), (List{"Basic Pack", "LegendaryPanel", "JPG PACK", "OwnedPack_a"}));
  EXPECT_FALSE(run.find("orChooseLabel").activeSelf());
  EXPECT_TRUE(run.find("newPacksLabel").activeSelf());
  EXPECT_EQ(*run.find("newPacksLabel").child(0)->textString(), std::to_string(StaticFields::newPacksCount));
  EXPECT_EQ(*run.find("randomButtonCount").textString(),
            "random of " +
                std::to_string(GameAssetLoaderStatics::imagesArray.size() + StaticFields::legendaryCount) +
                " levels");
  // The window still open counts the new pack too, as it reads once the window opens again.
  EXPECT_EQ("random " + count(), *run.find("randomButtonCount").textString());
  const std::string shownAfterDownload = count();
  EXPECT_NE(shownAfterDownload, countBefore);
  run.tap("SelectPackBackButton");
  run.runFor(0.5);
  run.tap("SelectPackButton");
  run.runFor(0.5);
  EXPECT_EQ(shownAfterDownload, count());
}

// Offline the catalogue is missing, but a pack downloaded before is known from the kept copy of the
// last list: it shows among the owned packs with its random switch, and random play counts it.
TEST_F(PackScreens, OfflineADownloadedPackIsOwnedFromTheKeptList) {
  PackPtr a = makePack("a");
  Json kept;
  to_json(kept, *a);
  std::ofstream(run.dataDir() + "/" + kKeptCatalogueName) << Json::array({kept}).dump();
  for (int i = 0; i < 3; ++i) run.putDownloaded("Season1/001_adventureLevel.jpg", pictureName("a", i));
  for (const char* key : {keys::purchasedBundles, keys::downloadedBundles}) run.prefs().setStringArray(key, {"a"});
  run.prefs().setStringArray(keys::randomEnabledPacks, {"a"});
  openSelection();
  EXPECT_FALSE(InitialLoaderStatics::packsArray.has_value());
  EXPECT_EQ(childNames("PurchasedPacksGrid"), (List{"Basic Pack", "LegendaryPanel", "JPG PACK", "OwnedPack_a"}));
  EXPECT_TRUE(switchOn("OwnedPack_a"));
  EXPECT_EQ(*run.find("AllLevelsCountTextSelect").textString(),
            "of " + std::to_string(3 + StaticFields::legendaryCount) + " levels");
}

// Scrolled to the end, the list stays filled when a finished download takes a cell out of it.
TEST_F(PackScreens, AListScrolledToItsEndFollowsItsEndWhenACellLeaves) {
  InitialLoaderStatics::packsArray = PackList{makePack("a"), makePack("b"), makePack("c")};
  run.prefs().setStringArray(keys::purchasedBundles, {"a"});
  openSelection();
  auto* scroll = static_cast<ScrollView*>(run.find("PacksScroll").componentByClass("ScrollView"));
  ASSERT_NE(scroll, nullptr);
  run.frames(1);
  const float before = scroll->maxOffset();
  ASSERT_GT(before, 0) << "the list must be longer than its view";
  scroll->scrollTo(before);
  for (int i = 0; i < 3; ++i) run.putDownloaded("Season1/001_adventureLevel.jpg", pictureName("a", i));
  run.game().http().setOffline(false);
  for (int i = 0; i < 300 && PackLoader::find(run.engine(), "a"); ++i) run.frames(1);
  ASSERT_EQ(PackLoader::find(run.engine(), "a"), nullptr);
  run.runFor(0.2);
  ASSERT_LT(scroll->maxOffset(), before);
  EXPECT_FLOAT_EQ(scroll->offset, scroll->maxOffset());
}

TEST_F(PackScreens, TheNewPacksBadgeCountsAcrossARestartUntilThePacksAreSeen) {
  run.prefs().setInt(keys::newPacksCount, 2);
  run.start();
  run.runFor(4);
  run.tap("ZenButton");
  run.runFor(0.5);
  ASSERT_TRUE(run.find("newPacksLabel").activeInHierarchy());
  EXPECT_EQ(*run.find("newPacksLabel").child(0)->textString(), "2");
  run.tap("SelectPackButton");
  run.runFor(0.5);
  EXPECT_FALSE(run.find("newPacksLabel").activeSelf());
  EXPECT_EQ(run.prefs().getInt(keys::newPacksCount, -1), 0);
}

TEST_F(PackScreens, PostersOnTheDeviceReplaceThePlaceholder) {
  auto a = makePack("a");
  a->posterId = "http://127.0.0.1:9/ffffffffff/a_poster.jpg";
  a->bigPosterId = "http://127.0.0.1:9/ffffffffff/a_bigposter.jpg";
  auto b = makePack("b");  // lists no poster: the placeholder stays
  InitialLoaderStatics::packsArray = PackList{a, b};
  run.putDownloaded("Season1/001_adventureLevel.jpg", "a_poster.jpg");
  run.putDownloaded("Season1/002_adventureLevel.jpg", "a_bigposter.jpg");
  openSelection();
  auto shownName = [&](Element* e) {
    return e && e->sprite() && e->sprite()->texture ? e->sprite()->texture->name : std::string();
  };
  EXPECT_EQ(shownName(run.find("PackCell_a").getComponent<SetupPack>()->videoImage()), "a_poster.jpg");
  EXPECT_NE(shownName(run.find("PackCell_b").getComponent<SetupPack>()->videoImage()), "");
  EXPECT_EQ(b->poster, nullptr);
  press(*cell("PackCell_a").child(0));
  run.frames(2);
  EXPECT_EQ(run.component<PurchaseWindowSetup>()->inspect()["RawBackTexture"], "a_bigposter.jpg");
}

TEST_F(PackScreens, RandomSwitchAddsRemovesAndPutsTheStarterPackBack) {
  InitialLoaderStatics::packsArray = PackList{makePack("a"), makePack("b")};
  run.prefs().setStringArray(keys::downloadedBundles, {"a", "b"});
  run.prefs().setStringArray(keys::randomEnabledPacks, {"a"});
  openSelection();
  EXPECT_TRUE(switchOn("OwnedPack_a"));
  EXPECT_FALSE(switchOn("OwnedPack_b"));
  EXPECT_FALSE(switchOn("Basic Pack"));

  // Taking out the only pack puts the starter pack back, and both cells say so.
  pressSwitch("OwnedPack_a");
  EXPECT_EQ(enabled(), (List{"commontextures"}));
  EXPECT_EQ(notice("OwnedPack_a"), "This pack removed from random play");
  EXPECT_EQ(notice("Basic Pack"), "This pack added to random play");
  EXPECT_FALSE(switchOn("OwnedPack_a"));
  EXPECT_TRUE(switchOn("Basic Pack"));

  // A second press while the notice shows does nothing.
  run.runFor(1.5);
  pressSwitch("OwnedPack_a");
  EXPECT_EQ(enabled(), (List{"commontextures"}));
  EXPECT_EQ(notice("OwnedPack_a"), "This pack removed from random play");

  // Once it has faded, the switch answers again.
  run.runFor(1.2);
  EXPECT_EQ(notice("OwnedPack_a"), "");
  pressSwitch("OwnedPack_a");
  EXPECT_EQ(enabled(), (List{"commontextures", "a"}));
  EXPECT_EQ(notice("OwnedPack_a"), "This pack added to random play");
  EXPECT_TRUE(switchOn("OwnedPack_a"));
  pressSwitch("OwnedPack_b");
  EXPECT_EQ(enabled(), (List{"commontextures", "a", "b"}));
}

TEST_F(PackScreens, TheStarterPackAloneCannotBeSwitchedOff) {
  run.prefs().setStringArray(keys::randomEnabledPacks, {"commontextures"});
  openSelection();
  pressSwitch("Basic Pack");
  EXPECT_EQ(enabled(), (List{"commontextures"}));
  EXPECT_EQ(notice("Basic Pack"), "");
  EXPECT_TRUE(switchOn("Basic Pack"));
  // The play-random button pulses all the same.
  EXPECT_NE(run.find("Random25ButtonInSelect").componentByClass("Fading"), nullptr);
}

TEST_F(PackScreens, ClosingTheWindowDuringANoticeFreesTheSwitch) {
  run.prefs().setStringArray(keys::randomEnabledPacks, {"commontextures"});
  InitialLoaderStatics::packsArray = PackList{makePack("a")};
  run.prefs().setStringArray(keys::downloadedBundles, {"a"});
  openSelection();
  pressSwitch("Basic Pack");  // starter alone: nothing; now add a, then take the starter out
  pressSwitch("OwnedPack_a");
  run.runFor(3);
  pressSwitch("Basic Pack");
  ASSERT_EQ(enabled(), (List{"a"}));
  run.tap("SelectPackBackButton");
  run.runFor(0.5);
  run.tap("SelectPackButton");
  run.runFor(0.5);
  pressSwitch("Basic Pack");
  EXPECT_EQ(enabled(), (List{"a", "commontextures"}));
}

TEST_F(PackScreens, CoinPacksAreBoughtOnlyWithEnoughCoins) {
  InitialLoaderStatics::packsArray = PackList{makePack("com.velmora.qlm.coins", false, "300")};
  run.prefs().setInt(keys::coinsCount, 299);
  openSelection();
  run.game().http().setOffline(false);
  Element& c = cell("PackCell_com.velmora.qlm.coins");
  press(*c.child(2));
  auto* window = run.component<PurchaseWindowSetup>();
  ASSERT_TRUE(window->element().activeSelf());
  EXPECT_EQ(window->inspect()["unlockButtonText"], "unlock for 300");
  EXPECT_TRUE(window->inspect()["coinShown"].get<bool>());
  EXPECT_EQ(window->inspect()["levelsCountText"], "3 new levels");
  run.vibrations();

  run.tap("purchaseButton");
  EXPECT_EQ(run.vibrations(), (List{"refusal"}));
  EXPECT_EQ(run.prefs().getInt(keys::coinsCount, 0), 299);
  EXPECT_TRUE(run.prefs().getStringArray(keys::purchasedBundles).empty());
  EXPECT_TRUE(window->element().activeSelf());

  run.prefs().setInt(keys::coinsCount, 350);
  run.tap("purchaseButton");
  EXPECT_EQ(run.prefs().getInt(keys::coinsCount, 0), 50);
  EXPECT_EQ(run.prefs().getStringArray(keys::purchasedBundles), (List{"com.velmora.qlm.coins"}));
  EXPECT_FALSE(window->element().activeSelf());
  EXPECT_EQ(*run.find("CoinsCountText").textString(), "50");
  ASSERT_NE(PackLoader::find(run.engine(), "com.velmora.qlm.coins"), nullptr);
  EXPECT_FALSE(c.getComponent<SetupPack>()->inspect()["priceShown"].get<bool>());
  // Bought once: a second press pays nothing more.
  c.getComponent<SetupPack>()->OnPressPack();
  EXPECT_EQ(run.prefs().getInt(keys::coinsCount, 0), 50);
}

TEST_F(PackScreens, OfflineTheUnlockButtonDoesNothing) {
  InitialLoaderStatics::packsArray = PackList{makePack("free")};
  openSelection();
  // A tap on the cell's title opens the details as the poster does.
  press(*cell("PackCell_free").findInChildren("PackTitle"));
  ASSERT_TRUE(run.component<PurchaseWindowSetup>()->element().activeSelf());
  EXPECT_FALSE(run.component<PurchaseWindowSetup>()->inspect()["coinShown"].get<bool>());
  run.tap("purchaseButton");
  EXPECT_TRUE(run.prefs().getStringArray(keys::purchasedBundles).empty());
  EXPECT_TRUE(run.component<PurchaseWindowSetup>()->element().activeSelf());
  run.tap("ClosePurchaseButton");
  EXPECT_FALSE(run.component<PurchaseWindowSetup>()->element().activeSelf());
}

TEST_F(PackScreens, AnOwnedPackPlaysOnTheClassicScreen) {
  auto a = makePack("a");
  InitialLoaderStatics::packsArray = PackList{a};
  run.prefs().setStringArray(keys::downloadedBundles, {"a"});
  openSelection();
  press(*cell("OwnedPack_a").findInChildren("PackButton"));
  EXPECT_FALSE(ChooseMaskStatics::canPressButtons);
  EXPECT_EQ(InitialLoaderStatics::currentPack, "a");
  EXPECT_EQ(StaticFields::currentPack, a);
  EXPECT_EQ(StaticFields::currentPackTitle, "Pack a");
  run.runFor(1);
  EXPECT_EQ(run.engine().sceneName(), "GameScreen");
}

}  // namespace
}  // namespace qm
