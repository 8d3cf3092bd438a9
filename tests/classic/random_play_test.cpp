// Random play: the count classic random play shows, and what each random pool draws from its switches.
#include <gtest/gtest.h>

#include <set>

#include "classic/random_play_rules.h"
#include "classic/zen_textures_loader.h"
#include "state/store_keys.h"
#include "tests/support/screen_fixture.h"

namespace qm {
namespace {

using testkit::packPicture;
using testkit::packWithPictures;

// Reduces a picture list to its titles, so that expected results can be written as plain names.
// The first test feeds lists straight to the classic selection rule and checks names and order.
// The second fills the store and the static lists, builds whole pools through the pack chooser's
// choice, and reduces each to the set of sources its names come from. For classic play it also
// compares the pool's size with the count shown to the player.
std::vector<std::string> titles(const ImageList& list) {
  std::vector<std::string> out;
  for (const auto& m : list) out.push_back(m->title);
  return out;
}

TEST(ClassicRandomCount, PicturesOfEnabledPacksThenUnlockedLegendaryThenAddedDaily) {
  // Packs A and B are interleaved and the list ends in a null entry, which the selection has to
  // step over.
  const ImageList pictures{packPicture("a1.jpg", "A"), packPicture("b1.jpg", "B"), packPicture("a2.jpg", "A"), nullptr};
  const ImageList legendary{packPicture("leg1", "legendary"), packPicture("leg2", "legendary")};
  const ImageList daily{packPicture("dailyLevel_0.jpg", "daily")};
  struct Case {
    std::vector<std::string> enabled;
    int legendaryCount;
    bool dailyAdded;
    std::vector<std::string> want;
  };
  // Pictures keep the order of the picture list, not of the enabled packs: B, A, A gives a1, b1,
  // a2, and naming A twice adds nothing. A legendary count of 99 stops at the two that exist, and
  // a negative one gives none.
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
    // Takes a single digit after the prefix, which is enough for the season numbers used here.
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
         // Marked as changed but not listed as enabled means switched off; the next case sets the
         // same marks and adds the lists, which turns both on again.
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
         // C is enabled but has no pictures in the classic list, so it adds no source; the daily
         // picture comes from the static flag alone.
         prefs.setStringArray(keys::randomEnabledPacks, {"A", "C"});
         StaticFields::isAddDailyToRandom = true;
       },
       {"A", "daily"}},
      {"classic with nothing on plays like zen rather than an empty board", "", [] {},
       {"season 1", "season 2", "A", "B"}},
  };
  for (const Case& c : cases) {
    // The cases share one engine and one store, so the static fields and the switch keys are
    // cleared on every pass; a switch left from one case would change the next.
    resetGlobalState();
    for (const char* k : {"season2_randomChanged", "A_randomChanged", "randomSeasons", "randomOldPacks",
                          "randomEnabledPacks"})
      prefs.deleteKey(k);
    // One solved level in season 1 and two in season 2 give 5 and 10 pictures. Season 3 has solved
    // levels too, but is not among the downloaded seasons.
    prefs.setInt(keys::seasonCurrentLevel(1), 2);
    prefs.setInt(keys::seasonCurrentLevel(2), 3);
    prefs.setInt(keys::seasonCurrentLevel(3), 5);
    prefs.setStringArray(keys::downloadedSeasons, {"2"});
    prefs.setStringArray(keys::downloadedBundles, {"A", "B"});
    InitialLoaderStatics::packsArray = PackList{packWithPictures("A", {"A1.jpg", "A2.jpg"}), packWithPictures("B", {"B1.jpg"}),
                                                packWithPictures("C", {"C1.jpg"})};
    // Downloads put their pictures into classic play; C is listed but not on the device.
    GameAssetLoaderStatics::imagesArray = {packPicture("A1.jpg", "A"), packPicture("A2.jpg", "A"), packPicture("B1.jpg", "B")};
    GameAssetLoaderStatics::legendaryArray = {std::make_shared<ImageModel>("leg1", "Legendary/l1.jpg", 1, 1, "aut",
                                                                           "legendary", true, "")};
    InitialLoaderStatics::dailyLevelsArray = {packPicture("dailyLevel_0.jpg", "daily")};
    // Runs after the common setup, so that a case's own switches are the last word before the pool
    // is built.
    c.set();
    PoolChoice pool = buildPoolFor(prefs, c.currentPack, false);
    EXPECT_EQ(sourcesOf(pool.names), c.want) << c.what;
    if (std::string(c.currentPack).empty()) {
      // Holds for the fallback as well: with nothing enabled the pool has 5 + 10 season pictures,
      // two from A and one from B, and the count must say 18 rather than 0.
      EXPECT_EQ(static_cast<int>(pool.names.size()), classicRandomCount(prefs)) << c.what << ": the count says what is drawn";
    }
  }
}

}  // namespace
}  // namespace qm
