// The classic picture pool: which seasons and packs take part, where each name's file is, and the
// order in which pictures are served.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classic/zen_textures_loader.h"
#include "state/store_keys.h"
#include "test_support.h"

using namespace qm;
using namespace qm::testing;

namespace {

// Builds picture pools from stored switches and compares the exact names, without drawing
// anything. A season contributes five pictures for each solved level, a pack the files it lists,
// and both take part unless marked as changed and missing from their list of enabled ones. Later
// tests look names up in the package and data folders and let the loader serve a shuffled pool.
// Each test gets a new store, so a key it doesn't set is absent.
struct PoolFixture : ::testing::Test {
  EngineWithStore env{scratchDir("assets")};
  Prefs& prefs = *env.prefs;
  std::vector<std::string> pool(const OptionalPackList& packs = std::nullopt) { return buildImagesPool(prefs, packs); }
  static int countSeason(const std::vector<std::string>& names, const std::string& season) {
    return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const std::string& n) {
      // The closing l is part of the prefix, so that season 1 doesn't also count names of a season
      // 10.
      return n.rfind("*s" + season + "l", 0) == 0;
    }));
  }
  PackPtr pack(const std::string& id, std::vector<std::string> files) {
    auto p = std::make_shared<Pack>(id, id, "");
    // A pack's picture ids carry 34 characters in front of the file name; the pool is expected to
    // cut them off and keep the rest.
    for (auto& f : files) p->imagesIds.push_back(std::string(34, 'u') + f);
    return p;
  }
};

}  // namespace

TEST_F(PoolFixture, SeasonsTakePartUnlessSwitchedOff) {
  prefs.setStringArray(keys::downloadedSeasons, {"2", "3"});
  // The stored number is the level being played, not the last one solved: 3 means levels 1 and 2,
  // ten pictures.
  prefs.setInt(keys::seasonCurrentLevel(1), 3);
  prefs.setInt(keys::seasonCurrentLevel(2), 4);
  prefs.setInt(keys::seasonCurrentLevel(3), 2);
  // Season 3 was switched off: changed and not listed. Season 2 was never touched.
  prefs.setBool(keys::seasonRandomChanged(3), true);
  auto names = pool();
  EXPECT_EQ(countSeason(names, "1"), 10) << "season 1 takes part without being downloaded";
  EXPECT_EQ(countSeason(names, "2"), 15) << "levels 1 to 3, pictures 1 to 5";
  EXPECT_EQ(countSeason(names, "3"), 0);
  EXPECT_EQ(names.front(), "*s2l1p1.jpg") << "a later season's names go in front";
  EXPECT_TRUE(std::count(names.begin(), names.end(), "*s2l3p5.jpg"));
  EXPECT_FALSE(std::count(names.begin(), names.end(), "*s2l4p1.jpg"));
  // Switched back on by listing it: it takes part again.
  prefs.setStringArray(keys::randomSeasons, {"3"});
  EXPECT_EQ(countSeason(pool(), "3"), 5);
  // A season listed twice still counts once.
  prefs.setStringArray(keys::downloadedSeasons, {"2", "2", "1"});
  auto again = pool();
  EXPECT_EQ(countSeason(again, "2"), 15);
  // Season 1 takes part by itself, so listing it as downloaded must not add its pictures a second
  // time.
  EXPECT_EQ(countSeason(again, "1"), 10);
}

// The frontier never passes level 9: finishing the last level completes the season instead.
TEST_F(PoolFixture, ACompletedSeasonGivesAllItsLevelsAndAStoredFrontierStaysInsideTheSeason) {
  prefs.setStringArray(keys::downloadedSeasons, {"2"});
  // Frontier 9 leaves eight solved levels, 40 names; the completed flag gives all nine, 45,
  // whatever the frontier says. An oversized frontier is cut to the season's nine levels and a
  // negative one gives none.
  struct Case {
    int frontier;
    bool completed;
    int names;
  } cases[] = {{9, false, 40}, {9, true, 45}, {1, true, 45}, {1000000, false, 45}, {-5, false, 0}, {0, true, 45}};
  for (const Case& c : cases) {
    prefs.setInt(keys::seasonCurrentLevel(2), c.frontier);
    prefs.setBool(keys::seasonCompleted(2), c.completed);
    auto names = pool();
    EXPECT_EQ(countSeason(names, "2"), c.names) << c.frontier << (c.completed ? " completed" : "");
    // The last picture of the last level shows that the ninth level itself is present, not merely
    // that the total fits.
    EXPECT_EQ(std::count(names.begin(), names.end(), "*s2l9p5.jpg"), c.names == 45 ? 1 : 0) << c.frontier;
  }
  // The fallback to season 1 follows the same rule.
  prefs.setBool(keys::seasonRandomChanged(1), true);
  // With both seasons switched off the normal pool is empty, which forces the fallback.
  prefs.setBool(keys::seasonRandomChanged(2), true);
  prefs.setInt(keys::seasonCurrentLevel(1), 9);
  prefs.setBool(keys::seasonCompleted(1), true);
  EXPECT_EQ(countSeason(buildImagesPool(prefs, std::nullopt, false), "1"), 45);
}

TEST_F(PoolFixture, PacksTakePartWhenDownloadedAndNotSwitchedOff) {
  PackList packs{pack("alpha", {"a1.jpg", "a2.jpg"}), pack("beta", {"b1.jpg"}), pack("gamma", {"g1.jpg"})};
  // At 13 characters this id is shorter than the 34 that get cut off, so it must be skipped rather
  // than yield a broken name.
  packs[1]->imagesIds.push_back("too-short.jpg");
  prefs.setStringArray(keys::downloadedBundles, {"alpha", "beta"});
  prefs.setBool(keys::packRandomChanged("alpha"), true);  // switched off
  auto names = pool(packs);
  EXPECT_EQ(names, (std::vector<std::string>{"b1.jpg"})) << "gamma is not downloaded, alpha is switched off";
  prefs.setStringArray(keys::randomOldPacks, {"alpha"});
  names = pool(packs);
  // Alpha comes before beta in the pack list, yet its names follow: a later pack goes in front,
  // while the files inside a pack keep their order.
  EXPECT_EQ(names, (std::vector<std::string>{"b1.jpg", "a1.jpg", "a2.jpg"}));
}

TEST_F(PoolFixture, NothingTakingPartFallsBackToSeasonOne) {
  prefs.setBool(keys::seasonRandomChanged(1), true);
  // The list names season 2, but that season was never downloaded, so nothing can take part and
  // the fallback has to step in.
  prefs.setStringArray(keys::randomSeasons, {"2"});
  prefs.setInt(keys::seasonCurrentLevel(1), 2);
  auto names = pool();
  EXPECT_EQ(countSeason(names, "1"), 5);
  // The fallback also writes season 1 into the enabled list, so it counts as switched on from then
  // on.
  EXPECT_EQ(prefs.getStringArray(keys::randomSeasons), (std::vector<std::string>{"1", "2"}));
  // With no solved season-1 level there is nothing at all.
  prefs.deleteKey(keys::seasonCurrentLevel(1));
  EXPECT_TRUE(pool().empty());
}

TEST_F(PoolFixture, NamesFindTheirFiles) {
  std::string assets = env.engine->assets().dir();
  touch(assets + "/Season1/tiles1l2p3.jpg");
  // A near twin of the file above: level 12 must not be taken for level 2.
  touch(assets + "/Season1/tiles1l12p3.jpg");
  // A downloaded season file carries extra characters before its season, level and picture, so it
  // is found by the end of its name.
  touch(env.dataDir + "/0123456789s2l1p4.jpg");
  touch(env.dataDir + "/packpicture.jpg");
  auto& a = env.engine->assets();
  auto& d = env.engine->appData();
  PoolFile f = findPoolFile("*s1l2p3.jpg", a, d);
  EXPECT_EQ(f.where, PoolFile::Where::Package);
  EXPECT_EQ(f.path, "Season1/tiles1l2p3.jpg");
  f = findPoolFile("*s2l1p4.jpg", a, d);
  EXPECT_EQ(f.where, PoolFile::Where::AppData);
  EXPECT_EQ(f.path, "0123456789s2l1p4.jpg");
  EXPECT_EQ(findPoolFile("packpicture.jpg", a, d).path, "packpicture.jpg");
  EXPECT_EQ(findPoolFile("packpicture.jpg", a, d, true).path, "packpicture.jpg");
  EXPECT_EQ(findPoolFile("*s1l9p9.jpg", a, d).where, PoolFile::Where::None);
  EXPECT_EQ(findPoolFile("*s3l1p1.jpg", a, d).where, PoolFile::Where::None);
  EXPECT_EQ(findPoolFile("missing.jpg", a, d).where, PoolFile::Where::None);
  clearLogLines();
  // The name would climb out of the data folder, so it must be rejected before any file is looked
  // up.
  EXPECT_EQ(findPoolFile("../progress.db", a, d).where, PoolFile::Where::None);
  EXPECT_FALSE(takeLogLines().empty()) << "a hostile name is refused with a log line";
}

TEST_F(PoolFixture, ServedInShuffledOrderAndRepeatedWithoutReshuffle) {
  prefs.setInt(keys::seasonCurrentLevel(1), 4);
  auto& loader = env.engine->sceneRoot()->addChild("ZenTexturesLoader").addComponent<ZenTexturesLoader>();
  loader.SetNewImagesOrder();
  auto order = loader.imagesFilenames;
  ASSERT_EQ(order.size(), 15u);
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 15u);
  EXPECT_NE(order, pool()) << "the pool is shuffled";
  std::vector<std::string> served;
  // Two more than the fifteen names, so serving runs past the end and shows what follows.
  for (int i = 0; i < 17; ++i) {
    std::string why;
    // Serving fails because no picture file exists, but the current image is still set and the
    // index still moves on, which lets the order be tested without files.
    EXPECT_FALSE(loader.GetNextTexture(&why)) << "no files in this package";
    EXPECT_NE(why.find("not on this device"), std::string::npos);
    ASSERT_TRUE(StaticFields::currentImage);
    served.push_back(StaticFields::currentImage->title);
    EXPECT_EQ(StaticFields::currentImage->packTitle, "season1");
    EXPECT_EQ(StaticFields::currentImage->authorId, "aut");
  }
  EXPECT_EQ(loader.imagesFilenames, order) << "no reshuffle at the wrap";
  EXPECT_EQ(std::vector<std::string>(served.begin(), served.begin() + 15), order);
  EXPECT_EQ(served[15], order[0]);
  EXPECT_EQ(served[16], order[1]);
  // Replay serves the same picture again.
  loader.GetCurrentTexture();
  EXPECT_EQ(StaticFields::currentImage->title, order[1]);
  // The index points at the next picture: 17 served from 15 leaves 2. Replaying picture 1 must not
  // move it.
  EXPECT_EQ(loader.currentIndex, 2);
}

TEST_F(PoolFixture, EmptyPoolServesNothingWithAReason) {
  auto& loader = env.engine->sceneRoot()->addChild("ZenTexturesLoader").addComponent<ZenTexturesLoader>();
  // No level is solved in this store, so even the fallback to season 1 finds nothing.
  loader.SetNewImagesOrder();
  std::string why;
  EXPECT_FALSE(loader.GetNextTexture(&why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(loader.GetCurrentTexture(&why));
}
