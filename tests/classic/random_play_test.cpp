// Random play set-up: the count both random plays show, what each pool draws from its switches, and
// the settings window's season and pack rows under a finger.
#include <gtest/gtest.h>

#include <set>

#include "classic/random_play_rules.h"
#include "classic/random_settings_window.h"
#include "classic/random_settings_window_handler.h"
#include "classic/select_pack_window_handler.h"
#include "classic/zen_random_season_handler.h"
#include "classic/zen_textures_loader.h"
#include "feedback/screen_builder.h"
#include "feedback/vibro_handler.h"
#include "state/store_keys.h"
#include "tests/support/screen_fixture.h"

namespace qm {
namespace {

ImageModelPtr picture(const std::string& file, const std::string& pack) {
  // As a pack download records it: the whole entry as the address, the file name from character 34.
  return std::make_shared<ImageModel>(file, "aut|" + std::string(30, 'u') + file, 1, 1, "aut", pack, false, "");
}

PackPtr pack(const std::string& id, const std::vector<std::string>& files) {
  auto p = std::make_shared<Pack>(id, "pack " + id, "");
  for (const auto& f : files) p->imagesIds.push_back("aut|" + std::string(30, 'u') + f);
  return p;
}

std::vector<std::string> titles(const ImageList& list) {
  std::vector<std::string> out;
  for (const auto& m : list) out.push_back(m->title);
  return out;
}

TEST(ClassicRandomCount, PicturesOfEnabledPacksThenUnlockedLegendaryThenAddedDaily) {
  const ImageList pictures{picture("a1.jpg", "A"), picture("b1.jpg", "B"), picture("a2.jpg", "A"), nullptr};
  const ImageList legendary{picture("leg1", "legendary"), picture("leg2", "legendary")};
  const ImageList daily{picture("dailyLevel_0.jpg", "daily")};
  struct Case {
    std::vector<std::string> enabled;
    int legendaryCount;
    bool dailyAdded;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{}, 0, false, {}},
      {{"A"}, 0, false, {"a1.jpg", "a2.jpg"}},
      {{"B", "A", "A"}, 1, false, {"a1.jpg", "b1.jpg", "a2.jpg", "leg1"}},
      {{"missing"}, 0, true, {"dailyLevel_0.jpg"}},
      {{}, 99, false, {"leg1", "leg2"}},  // a stored count past the list promises nothing more
      {{}, -4, false, {}},
  };
  for (const Case& c : cases) {
    ImageList got = classicRandomPictures(pictures, c.enabled, legendary, c.legendaryCount, daily, c.dailyAdded);
    EXPECT_EQ(titles(got), c.want) << c.enabled.size() << " packs, " << c.legendaryCount << " legendary";
  }
  EXPECT_EQ(ofLevelsText(7), "of 7 levels");
  EXPECT_EQ(randomOfLevelsText(0), "random of 0 levels");
}

// Which sources a pool's names come from: "season N", a pack id, "legendary" or "daily".
std::set<std::string> sourcesOf(const std::vector<std::string>& names) {
  std::set<std::string> out;
  for (const auto& n : names) {
    if (n.rfind("*s", 0) == 0) out.insert("season " + n.substr(2, 1));
    else if (n.rfind(kPackagePoolPrefix, 0) == 0) out.insert("legendary");
    else if (n.rfind("dailyLevel_", 0) == 0) out.insert("daily");
    else out.insert(n.substr(0, 1));  // pack files are named after their pack: "A1.jpg"
  }
  return out;
}

TEST(RandomPlayPools, DrawOnlyFromWhatIsSwitchedOn) {
  testkit::ScreenEngine env(testkit::scratchDir("assets"));
  Prefs& prefs = *env.prefs;
  struct Case {
    const char* what;
    const char* currentPack;
    std::function<void()> set;
    std::set<std::string> want;
  };
  const Case cases[] = {
      {"zen, nothing touched: every available season and downloaded pack", "all", [] {}, {"season 1", "season 2", "A", "B"}},
      {"zen: season 2 and pack A switched off", "all",
       [&] {
         prefs.setBool(keys::seasonRandomChanged(2), true);
         prefs.setBool(keys::packRandomChanged("A"), true);
       },
       {"season 1", "B"}},
      {"zen: both switched on again", "all",
       [&] {
         prefs.setBool(keys::seasonRandomChanged(2), true);
         prefs.setBool(keys::packRandomChanged("A"), true);
         prefs.setStringArray(keys::randomSeasons, {"2"});
         prefs.setStringArray(keys::randomOldPacks, {"A"});
       },
       {"season 1", "season 2", "A", "B"}},
      {"zen: a season on but not downloaded stays out", "all",
       [&] { prefs.setStringArray(keys::randomSeasons, {"3"}); }, {"season 1", "season 2", "A", "B"}},
      {"classic: the enabled packs and the unlocked legendary", "",
       [&] {
         prefs.setStringArray(keys::randomEnabledPacks, {"B"});
         StaticFields::legendaryCount = 1;
       },
       {"B", "legendary"}},
      {"classic: daily once added, never the seasons", "",
       [&] {
         prefs.setStringArray(keys::randomEnabledPacks, {"A", "C"});
         StaticFields::isAddDailyToRandom = true;
       },
       {"A", "daily"}},
      {"classic with nothing on plays like zen rather than an empty board", "", [] {},
       {"season 1", "season 2", "A", "B"}},
  };
  for (const Case& c : cases) {
    resetGlobalState();
    for (const char* k : {"season2_randomChanged", "A_randomChanged", "randomSeasons", "randomOldPacks",
                          "randomEnabledPacks"})
      prefs.deleteKey(k);
    prefs.setInt(keys::seasonCurrentLevel(1), 2);
    prefs.setInt(keys::seasonCurrentLevel(2), 3);
    prefs.setInt(keys::seasonCurrentLevel(3), 5);
    prefs.setStringArray(keys::downloadedSeasons, {"2"});
    prefs.setStringArray(keys::downloadedBundles, {"A", "B"});
    InitialLoaderStatics::packsArray = PackList{pack("A", {"A1.jpg", "A2.jpg"}), pack("B", {"B1.jpg"}), pack("C", {"C1.jpg"})};
    // Downloads put their pictures into classic play; C is listed but not on the device.
    GameAssetLoaderStatics::imagesArray = {picture("A1.jpg", "A"), picture("A2.jpg", "A"), picture("B1.jpg", "B")};
    GameAssetLoaderStatics::legendaryArray = {std::make_shared<ImageModel>("leg1", "Legendary/l1.jpg", 1, 1, "aut",
                                                                           "legendary", true, "")};
    InitialLoaderStatics::dailyLevelsArray = {picture("dailyLevel_0.jpg", "daily")};
    c.set();
    PoolChoice pool = buildPoolFor(prefs, c.currentPack, false);
    EXPECT_EQ(sourcesOf(pool.names), c.want) << c.what;
    if (std::string(c.currentPack).empty()) {
      EXPECT_EQ(static_cast<int>(pool.names.size()), classicRandomCount(prefs)) << c.what << ": the count says what is drawn";
    }
  }
}

// The settings window over the headless engine, tapped as a finger taps it.
struct RandomSettingsWindowTest : ::testing::Test {
  testkit::ScreenEngine env{testkit::scratchDir("assets")};
  Engine& e = *env.engine;
  Prefs& prefs = *env.prefs;
  RandomSettingsWindowHandler* window = nullptr;

  void SetUp() override {
    e.registerScene({"Test", 9, [this](Element& r) {
                       r.addChild("VibroHandler").addComponent<VibroHandler>();
                       window = &buildRandomSettingsWindow(ScreenBuilder(e), r);
                     }});
    e.loadScene("Test");
    env.frames(1);
  }
  void open() {
    window->CloseRandomSettingsWindow();
    window->OpenRandomSettingsWindow();
    env.frames(20);  // past the pop-in
    e.takeVibrations();
  }
  void tap(const std::string& name) {
    Vec2 p = e.find(name).screenCenter();
    e.pointerPress(p.x, p.y);
    env.frames(1);
    e.pointerRelease(p.x, p.y);
    env.frames(1);
  }
  bool shown(const std::string& name) { return e.find(name).activeInHierarchy(); }
  std::string text(const std::string& name) { return *e.find(name).textString(); }
};

TEST_F(RandomSettingsWindowTest, ADownloadedSeasonIsOnUntilTouchedThenToggles) {
  prefs.setStringArray(keys::downloadedSeasons, {"2"});
  prefs.setInt(keys::seasonCurrentLevel(2), 4);
  open();
  EXPECT_EQ(text("Season2Levels"), "15\nLEVELS");
  EXPECT_TRUE(shown("Season2Tick"));
  EXPECT_FALSE(shown("Season2Cross"));
  EXPECT_FALSE(shown("Season2Lock"));
  const std::string totalOn = text("TotalLevelsText");

  struct Step {
    bool tick;
    std::vector<std::string> listed;
  };
  // Off without being listed, then listed (on), then out of the list (off).
  for (Step s : {Step{false, {}}, Step{true, {"2"}}, Step{false, {}}}) {
    tap("Season2Panel");
    EXPECT_EQ(shown("Season2Tick"), s.tick);
    EXPECT_EQ(shown("Season2Cross"), !s.tick);
    EXPECT_EQ(prefs.getStringArray(keys::randomSeasons), s.listed);
    EXPECT_TRUE(prefs.getBool(keys::seasonRandomChanged(2)));
    EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"light"});
    EXPECT_EQ(text("TotalLevelsText") == totalOn, s.tick) << "the total follows the switch";
  }
  // Shown again, the row reads what the store holds.
  open();
  EXPECT_TRUE(shown("Season2Cross"));
}

TEST_F(RandomSettingsWindowTest, LockedSeasonsRefuseAndSeasonOneIsAlwaysSwitchable) {
  prefs.setInt(keys::seasonCurrentLevel(3), 6);  // bought levels, but the season is not on the device
  prefs.setStringArray(keys::downloadedSeasons, {"2"});
  prefs.setInt(keys::seasonCurrentLevel(2), 1);  // on the device, nothing solved
  open();
  for (const std::string s : {"2", "3"}) {
    const std::string row = "Season" + s;
    EXPECT_TRUE(shown(row + "Lock")) << row;
    EXPECT_FALSE(shown(row + "Tick") || shown(row + "Cross") || shown(row + "Levels")) << row;
    EXPECT_LT(e.find(row + "Title").text->color.r, 0.9f) << row << " has a grey title";
    tap(row + "Panel");
    EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"refusal"}) << row;
    EXPECT_FALSE(prefs.hasKey(keys::seasonRandomChanged(s))) << row;
  }
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 0") << "season 3's levels are not drawn, so not counted";

  EXPECT_EQ(text("Season1Levels"), "0\nLEVELS");
  EXPECT_TRUE(shown("Season1Tick"));
  tap("Season1Panel");
  EXPECT_TRUE(shown("Season1Cross"));
  EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"light"});
}

TEST_F(RandomSettingsWindowTest, TotalCountsUntouchedSeasonOne) {
  prefs.setInt(keys::seasonCurrentLevel(1), 4);
  open();
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 15");
  EXPECT_TRUE(shown("NoPacksPanel"));
}

TEST_F(RandomSettingsWindowTest, PackRowsForDownloadedPacksFirstPressOffSecondOn) {
  InitialLoaderStatics::packsArray = PackList{pack("A", {"A1.jpg", "A2.jpg"}), pack("B", {"B1.jpg"}), pack("C", {"C1.jpg"})};
  prefs.setStringArray(keys::downloadedBundles, {"C", "A", "A"});
  open();
  EXPECT_EQ(window->inspect()["packRows"], Json({"A", "C"})) << "catalogue order, downloaded packs only, once each";
  EXPECT_FALSE(shown("NoPacksPanel"));
  EXPECT_EQ(text("PackRowTitle"), "PACK A");
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 3");
  EXPECT_TRUE(shown("PackRowTick"));

  tap("PackRow1");
  EXPECT_FALSE(shown("PackRowTick"));
  EXPECT_TRUE(prefs.getBool(keys::packRandomChanged("A")));
  EXPECT_TRUE(prefs.getStringArray(keys::randomOldPacks).empty());
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 1");
  tap("PackRow1");
  EXPECT_TRUE(shown("PackRowTick"));
  EXPECT_EQ(prefs.getStringArray(keys::randomOldPacks), std::vector<std::string>{"A"});
  EXPECT_EQ(text("TotalLevelsText"), "TOTAL 3");

  // A pack downloaded while the window was closed gets its row the next time it opens.
  prefs.setStringArray(keys::downloadedBundles, {"B", "C", "A"});
  open();
  EXPECT_EQ(window->inspect()["packRows"], Json({"A", "B", "C"}));
}

TEST(SelectPackWindow, ShowsTheClassicRandomCountEachTimeItShows) {
  testkit::ScreenEngine env(testkit::scratchDir("assets"));
  Element* count = nullptr;
  env.engine->registerScene({"Test", 9, [&](Element& r) {
                               Element& w = r.addChild("SelectPackWindow");
                               count = &w.addChild("allLevelsInSelect");
                               count->text.emplace();
                               w.addComponent<SelectPackWindowHandler>().allLevelsInSelect = count;
                               w.setActive(false);
                             }});
  env.engine->loadScene("Test");
  GameAssetLoaderStatics::imagesArray = {picture("a1.jpg", "A"), picture("b1.jpg", "B")};
  env.prefs->setStringArray(keys::randomEnabledPacks, {"A", "B"});
  env.engine->find("SelectPackWindow").setActive(true);
  EXPECT_EQ(*count->textString(), "of 2 levels");
  env.prefs->setStringArray(keys::randomEnabledPacks, {"B"});
  env.engine->find("SelectPackWindow").setActive(false);
  env.engine->find("SelectPackWindow").setActive(true);
  EXPECT_EQ(*count->textString(), "of 1 levels");
}

}  // namespace
}  // namespace qm
