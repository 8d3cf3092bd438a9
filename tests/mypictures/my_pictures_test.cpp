// The "My pictures" pack: names a player's files are kept under, the pack in the global lists,
// and removal forgetting everything of a picture.
#include "mypictures/my_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "tests/mypictures/picture_fixtures.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

TEST(MyPictureNames, PlainSafeAndUnique) {
  struct Case {
    std::string source;
    std::set<std::string> taken;
    std::string level;
    bool told;  // the player reads a "renamed" line
  } cases[] = {
      {"Beach.jpg", {}, "Beach.mypicture.jpg", false},
      {"IMG_0001.JPEG", {}, "IMG_0001.mypicture.jpg", false},
      {"bell\x07ring.png", {}, "bell_ring.mypicture.jpg", true},
      {"new\nline.jpg", {}, "new_line.mypicture.jpg", true},
      {"..secret.jpg", {}, "_secret.mypicture.jpg", true},
      {"a..b.jpg", {}, "a_b.mypicture.jpg", true},
      {".jpg", {}, "jpg.mypicture.jpg", true},
      {"  .", {}, "picture.mypicture.jpg", true},
      {"back\\slash.jpg", {}, "back_slash.mypicture.jpg", true},
      {"Beach.jpg", {"Beach.mypicture.jpg"}, "Beach (2).mypicture.jpg", true},
      {"Beach.jpg", {"Beach.mypicture-thumb.jpg"}, "Beach (2).mypicture.jpg", true},
      {"Beach.jpg", {"Beach.mypicture.jpg", "Beach (2).mypicture.jpg"}, "Beach (3).mypicture.jpg", true},
  };
  for (auto& c : cases) {
    MyPictureNames n = myPictureNames(c.source, [&](const std::string& s) { return c.taken.count(s) > 0; });
    EXPECT_EQ(n.level, c.level) << c.source;
    EXPECT_EQ(n.thumb, myPictureThumbFor(n.level)) << c.source;
    EXPECT_EQ(!n.note.empty(), c.told) << c.source << ": " << n.note;
    EXPECT_TRUE(isSafeFileName(n.level, false)) << c.source;
  }
  // A long name is cut, and never inside a UTF-8 character.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "é";
  MyPictureNames cut = myPictureNames(longName + ".jpg", [](const std::string&) { return false; });
  std::string stem = myPictureTitle(cut.level);
  EXPECT_LE(stem.size(), 60u);
  EXPECT_EQ(stem.size() % 2, 0u) << "cut inside a two-byte character";
  // The names never match a season picture's pattern, which also searches the app data folder.
  MyPictureNames season = myPictureNames("s2l1p1.jpg", [](const std::string&) { return false; });
  EXPECT_FALSE(matchesPattern(season.level, "*s2l1p1.jpg"));
  EXPECT_FALSE(matchesPattern(season.thumb, "*s2l1p1.jpg"));
  // Every name taken: none is made up, and the player is told.
  MyPictureNames none = myPictureNames("x.jpg", [](const std::string&) { return true; });
  EXPECT_TRUE(none.level.empty());
  EXPECT_FALSE(none.note.empty());
}

struct PackFixture : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qm-mypictures-" + std::to_string(::getpid()));
  std::unique_ptr<Store> store;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<AppDataFolder> folder;
  void SetUp() override {
    resetGlobalState();
    fs::create_directories(dir);
    std::string err;
    store = Store::open(dir.string(), &err);
    ASSERT_TRUE(store) << err;
    prefs = std::make_unique<Prefs>(*store);
    folder = std::make_unique<AppDataFolder>(dir.string());
  }
  void TearDown() override {
    prefs.reset();
    store.reset();
    fs::remove_all(dir);
    resetGlobalState();
  }
  void picture(const std::string& level) {
    folder->write(level, fixtures::flatJpeg(8, 8));
    folder->write(myPictureThumbFor(level), fixtures::flatJpeg(4, 4));
  }
  std::vector<std::string> poolTitles() const {
    std::vector<std::string> t;
    for (auto& m : GameAssetLoaderStatics::imagesArray)
      if (m->packTitle == kMyPicturesPackId) t.push_back(m->title);
    return t;
  }
};

TEST_F(PackFixture, ListedLikeADownloadedPack) {
  picture("a.mypicture.jpg");
  picture("b.mypicture.jpg");
  addMyPicture(*prefs, "a.mypicture.jpg");
  addMyPicture(*prefs, "b.mypicture.jpg");
  picture("orphan.mypicture.jpg");  // written by a run that ended before it stored the list
  prefs->setStringArray(keys::myPictures, {"b.mypicture.jpg", "gone.mypicture.jpg", "a.mypicture.jpg"});
  GameAssetLoaderStatics::imagesArray = {std::make_shared<ImageModel>("x", "y", 1, 1, "aut", "otherpack", false, "")};

  EXPECT_EQ(publishMyPictures(*prefs, *folder), 3);
  EXPECT_EQ(poolTitles(), (std::vector<std::string>{"b.mypicture.jpg", "a.mypicture.jpg", "orphan.mypicture.jpg"}));
  EXPECT_EQ(GameAssetLoaderStatics::imagesArray.back()->packTitle, "otherpack");
  EXPECT_EQ(prefs->getStringArray(keys::myPictures),
            (std::vector<std::string>{"b.mypicture.jpg", "a.mypicture.jpg", "orphan.mypicture.jpg"}));
  ASSERT_TRUE(InitialLoaderStatics::packsArray);
  ASSERT_EQ(InitialLoaderStatics::packsArray->size(), 1u);
  const Pack& pack = *InitialLoaderStatics::packsArray->front();
  EXPECT_EQ(pack.packPurchaseId, kMyPicturesPackId);
  // The catalogue's entry form: the file name from character 34, an address no request is made for.
  for (size_t i = 0; i < pack.imagesIds.size(); ++i) EXPECT_EQ(pack.imagesIds[i].substr(34), poolTitles()[i]);
  EXPECT_EQ(pack.imagesIds[0].substr(4).rfind("http", 0), std::string::npos);
  EXPECT_EQ(prefs->getStringArray(keys::downloadedBundles).front(), kMyPicturesPackId);
  EXPECT_EQ(prefs->getStringArray(keys::randomEnabledPacks).front(), kMyPicturesPackId);
  // Published again (start-up rebuilt the lists): still one pack, each picture once.
  publishMyPictures(*prefs, *folder);
  EXPECT_EQ(InitialLoaderStatics::packsArray->size(), 1u);
  EXPECT_EQ(poolTitles().size(), 3u);
}

TEST_F(PackFixture, RemovalForgetsThePictureAndItsKeys) {
  const std::string name = "Beach.mypicture.jpg";
  picture(name);
  picture("Other.mypicture.jpg");
  addMyPicture(*prefs, "Other.mypicture.jpg");
  addMyPicture(*prefs, name);
  prefs->setInt(keys::highscore(name, kMyPicturesPackId), 900);
  prefs->setInt(keys::highscore(name, "season."), 800);  // played in random play
  prefs->setInt(keys::isFavorite(name), 1);
  prefs->setInt(keys::favoritesCount, 3);
  prefs->setInt(keys::highscore("Other.mypicture.jpg", kMyPicturesPackId), 700);
  // A picture whose name ends in the removed one's keeps its keys.
  const std::string longer = "MyBeach.mypicture.jpg";
  prefs->setInt(keys::highscore(longer, kMyPicturesPackId), 600);
  prefs->setInt(keys::isFavorite(longer), 1);
  publishMyPictures(*prefs, *folder);

  ASSERT_TRUE(removeMyPicture(*prefs, *folder, name));
  EXPECT_FALSE(folder->exists(name));
  EXPECT_FALSE(folder->exists(myPictureThumbFor(name)));
  EXPECT_FALSE(prefs->hasKey(keys::highscore(name, kMyPicturesPackId)));
  EXPECT_FALSE(prefs->hasKey(keys::highscore(name, "season.")));
  EXPECT_FALSE(prefs->hasKey(keys::isFavorite(name)));
  EXPECT_EQ(prefs->getInt(keys::favoritesCount, 0), 2);
  EXPECT_EQ(prefs->getInt(keys::highscore("Other.mypicture.jpg", kMyPicturesPackId), 0), 700);
  EXPECT_EQ(prefs->getInt(keys::highscore(longer, kMyPicturesPackId), 0), 600);
  EXPECT_EQ(prefs->getInt(keys::isFavorite(longer), 0), 1);
  EXPECT_EQ(prefs->getStringArray(keys::myPictures), std::vector<std::string>{"Other.mypicture.jpg"});
  EXPECT_EQ(store->pendingChanges(), 0u) << "saved";
  publishMyPictures(*prefs, *folder);
  EXPECT_EQ(poolTitles(), std::vector<std::string>{"Other.mypicture.jpg"});

  // Only the pack's own pictures can go, and nothing outside the folder.
  folder->writeText("progress.txt", "keep");
  for (const char* bad : {"progress.txt", "../Beach.mypicture.jpg", "missing.mypicture.jpg", "progress.db"})
    EXPECT_FALSE(removeMyPicture(*prefs, *folder, bad)) << bad;
  EXPECT_TRUE(folder->exists("progress.txt"));

  // The last one gone, the pack leaves the lists.
  ASSERT_TRUE(removeMyPicture(*prefs, *folder, "Other.mypicture.jpg"));
  EXPECT_EQ(publishMyPictures(*prefs, *folder), 0);
  EXPECT_TRUE(poolTitles().empty());
  EXPECT_TRUE(InitialLoaderStatics::packsArray->empty());
}

TEST(LevelShapeOf, ThePackagedPictureSize) {
  LevelShape s = levelShapeOf(AssetFolder(QM_ASSETS));
  auto first = AssetFolder(QM_ASSETS).listJpg("Season1");
  if (first.empty()) GTEST_SKIP() << "no generated assets";
  auto size = fixtures::jpegSize(*AssetFolder(QM_ASSETS).read(first.front()));
  EXPECT_EQ(std::make_pair(s.width, s.height), size);
  LevelShape none = levelShapeOf(AssetFolder("/nonexistent"));
  EXPECT_EQ(std::make_pair(none.width, none.height), std::make_pair(2048, 3072));
  EXPECT_EQ(none.thumbWidth, 256);
}

}  // namespace
}  // namespace qm
