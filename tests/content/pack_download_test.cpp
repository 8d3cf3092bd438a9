// Pack catalogue and pack downloads: the list read entry by entry, and downloads against the real
// content server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "classic/random_play_rules.h"
#include "classic/zen_textures_loader.h"
#include "content/initial_loader.h"
#include "content/pack_catalogue.h"
#include "content/pack_loader.h"
#include "content_test_support.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "tools/artgen/encoders.h"
#include "tools/artgen/packs.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Checks how a pack list is read, how pack pictures decode, and how a whole pack travels from a
// loopback server to the disk, the prefs and the picture pool. The download tests start a server,
// run a launch until the list is in the static `packsArray`, pass one of its packs to
// `PackLoader::start`, then step the engine until the loader reports or disappears. The card here
// records that report, reading the progress from the loader while it can still be found; without a
// loader the progress stays -1. The list and the pool are static, so the helpers below read them
// without a launch.
struct TestCard : PackCard {
  Engine* engine = nullptr;
  std::string packId;
  int finished = 0;
  float progressAtFinish = -1;
  void finishLoading() override {
    ++finished;
    if (PackLoader* loader = PackLoader::find(*engine, packId)) progressAtFinish = loader->GetProgress();
  }
  void finishLoadingVideo(bool) override {}
};

// Empty slots in the pool are stepped over and do not count towards n. A pool with fewer pictures
// gives a shorter list, so a comparison with the expected names fails on its length.
std::vector<std::string> poolTitles(size_t n) {
  std::vector<std::string> out;
  for (const auto& m : GameAssetLoaderStatics::imagesArray)
    if (out.size() < n && m) out.push_back(m->title);
  return out;
}

// The local names of a pack's pictures, last first: the order they stand in the pool.
std::vector<std::string> namesLastFirst(const Pack& pack) {
  std::vector<std::string> out;
  // Inserting at the front reverses the order: entries for a, b, c come out as c, b, a. The cut
  // throws on an entry shorter than the name's place, so pass only packs the list reader has
  // accepted.
  for (const auto& entry : pack.imagesIds) out.insert(out.begin(), entry.substr(kPackPictureNameStart));
  return out;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// True as soon as there is any list, even one holding only the player's own pack. A test with own
// pictures on the disk has to look for a pack id instead.
bool catalogueArrived() { return InitialLoaderStatics::packsArray.has_value(); }

// Null when no list is there yet or the index is past its end, so wait for the catalogue before
// using the result.
PackPtr listedPack(size_t i) {
  const auto& packs = InitialLoaderStatics::packsArray;
  return packs && i < packs->size() ? (*packs)[i] : nullptr;
}

// What the random plays draw and count, as the settings window and the pack chooser count it.
struct RandomPlays {
  std::vector<std::string> zen, classic;
  size_t zenTotal = 0;
  int classicCount = 0;
  // Compares the names in their order as well as the two counts, so the same pictures in another
  // order are not equal.
  bool operator==(const RandomPlays&) const = default;
};

// The counts come from functions other than the ones that build the pools, so comparing two
// results covers both the names drawn and the numbers shown. The values fill the struct in the
// order its members are declared.
RandomPlays randomPlays(Launch& launch) {
  Prefs& prefs = launch.prefs();
  return {buildPoolFor(prefs, "all", false).names, buildPoolFor(prefs, "", false).names,
          zenRandomNames(prefs, knownPacks()).size(), classicRandomCount(prefs)};
}

// Order and repeats do not matter here, and an empty wanted list is always satisfied.
bool hasAll(const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
  return std::all_of(wanted.begin(), wanted.end(),
                     [&](const std::string& w) { return std::find(names.begin(), names.end(), w) != names.end(); });
}

// The slash ties the match to the start of a file name: "/one.jpg" is not found in a URL ending in
// "/someone.jpg".
size_t fetchesOf(Launch& launch, const std::string& name) { return launch.urlsContaining("/" + name).size(); }

TEST(PackProgress, LoadingTextRoundsUpToTheNextPercent) {
  struct Case {
    int started, length;
    const char* text;
  };
  // 3 of 7 is 42.86%; 1 of 10 is 10% although 0.1 as a float is a hair above it.
  for (const Case& c : {Case{0, 7, "Loading 0%"}, Case{3, 7, "Loading 43%"}, Case{1, 10, "Loading 10%"},
                        Case{1, 3, "Loading 34%"}, Case{7, 7, "Loading 100%"}, Case{29, 100, "Loading 29%"}}) {
    // No engine or download is needed: the two fields set below are enough for the progress. 1 of
    // 3 is 33.3%, so it shows as 34%, while 0 of 7 stays at 0%.
    PackLoader loader;
    loader.packLength = c.length;
    loader.packLoadingProgress = c.started;
    EXPECT_EQ(loadingText(loader.GetProgress()), c.text) << c.started << " of " << c.length;
  }
}

TEST(PackList, HostileEntriesAreRefusedOneByOne) {
  const std::string url = "http://127.0.0.1:8765/f______/";  // 30 characters before the name
  // The reader takes the name from a fixed place, "a01_" plus these 30 characters, so it starts at
  // index 34. With another length here the entries below would be refused for the wrong reason.
  ASSERT_EQ(url.size(), 30u);
  auto pic = [&](const std::string& name) { return "a01_" + url + name; };
  // Ten pictures, of which two are kept. The ftp entry has a five-digit port to make up for its
  // shorter scheme, so its name still starts at index 34. The second one.jpg is refused as a
  // repeat, although the name itself is fine.
  Json good = {{"packPurchaseId", "com.t.good"},
               {"packTitle", "Good"},
               {"imagesIds",
                {pic("one.jpg"), pic("two_24x36.astc"), pic("../up.jpg"), pic("sub%2Fx.jpg"), "a01_short",
                 "a01_ftp://127.0.0.1:87650/f______/three.jpg", pic("noSize.astc"), pic("huge_99999x99999.astc"),
                 pic("one.jpg"), pic("tab\tname.jpg")}},
               {"posterId", url + "poster.jpg"},
               {"bigPosterId", "http://x/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r.jpg"}};
  // Eight entries, of which the first and the last are kept. The second com.t.good is refused
  // because the id is already taken, and com.t.kinds because its picture list is a string.
  Json list = Json::array({good,
                           "not a pack",
                           {{"packPurchaseId", "../../evil"}},
                           {{"packPurchaseId", "com.t.good"}},
                           {{"packPurchaseId", "com.t.kinds"}, {"imagesIds", "not a list"}},
                           {{"packPurchaseId", ""}},
                           {{"packPurchaseId", "com.t.long"}, {"packDescription", std::string(5000, 'x')}},
                           {{"packPurchaseId", "com.t.fine"}, {"isFree", true}}});
  // The log is shared by the whole process, so it is emptied first; otherwise lines from earlier
  // work would be counted below.
  clearLogLines();
  auto packs = readPackList(list.dump());
  const auto lines = takeLogLines();
  ASSERT_TRUE(packs.has_value());
  ASSERT_EQ(packs->size(), 2u);
  const Pack& kept = *(*packs)[0];
  EXPECT_EQ(kept.packPurchaseId, "com.t.good");
  EXPECT_EQ(kept.imagesIds, (std::vector<std::string>{pic("one.jpg"), pic("two_24x36.astc")}));
  EXPECT_EQ(kept.posterId, url + "poster.jpg");
  EXPECT_EQ(kept.bigPosterId, "") << "a poster that could not be saved under a plain name is dropped";
  EXPECT_EQ((*packs)[1]->packPurchaseId, "com.t.fine");
  EXPECT_TRUE((*packs)[1]->isFree);
  // Eight bad pictures, one bad poster, six bad packs: a line each.
  EXPECT_EQ(lines.size(), 15u);
  for (const auto& line : lines) {
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // check.
    EXPECT_EQ(line.rfind("pack list: ", 0), 0u) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << "outside text is shown printable";
  }

  clearLogLines();
  EXPECT_FALSE(readPackList("{\"packPurchaseId\":\"x\"}").has_value()) << "an object is no list";
  // Well-formed JSON, but nested 100 deep. It gives no list at all rather than an empty one, and
  // like the object above it costs one log line.
  EXPECT_FALSE(readPackList(std::string(100, '[') + std::string(100, ']')).has_value());
  EXPECT_EQ(takeLogLines().size(), 2u);
}

TEST(PackList, AHugeListIsReadToItsBoundAndItsRefusalsSummed) {
  Json list = Json::array();
  // Even numbers give good ids such as p0, odd ones give ids with a slash such as bad/1, so
  // exactly half of whatever is read gets refused.
  for (int i = 0; i < 1000; ++i) list.push_back({{"packPurchaseId", i % 2 ? "bad/" + std::to_string(i) : "p" + std::to_string(i)}});
  clearLogLines();
  auto packs = readPackList(list.dump());
  const auto lines = takeLogLines();
  ASSERT_TRUE(packs.has_value());
  EXPECT_EQ(packs->size(), kMaxPacks / 2);
  // The bound, 20 refusals one by one, then their sum.
  ASSERT_EQ(lines.size(), 22u);
  // 20 refusals logged singly and 80 summed make 100, the odd half of the 200 entries read. The
  // other 800 entries are not counted as refused.
  EXPECT_EQ(lines.back(), "pack list: 80 more entries refused");
}

TEST(PackPicture, AstcPackPictureDecodesToWhatTheGeneratorDrew) {
  REQUIRE_GENERATED(QM_SERVER_CONTENT_SMALL_DIR);
  const auto profile = artgen::profileByName("small");
  ASSERT_TRUE(profile);
  const artgen::PackPlan pack = artgen::packCatalogue(*profile).at(0);
  const artgen::PictureSize size = artgen::packPictureSize(*profile);
  // The picture number 2 here and in the file name below must agree, or the decoded file would be
  // compared with a different drawing.
  const artgen::RgbImage drawn = artgen::renderPackPicture(pack, 2, 1, size);
  const std::string name = pack.pictureName(2, true, size);
  auto bytes = AppDataFolder(std::string(QM_SERVER_CONTENT_SMALL_DIR) + "/files").read(name);
  ASSERT_TRUE(bytes) << name;
  std::string error;
  // No size is given: the name carries it.
  TexturePtr t = decodeImageFile(name, *bytes, 0, 0, &error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->width, drawn.width);
  ASSERT_EQ(t->height, drawn.height);
  double squared = 0;
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x)
      for (int c = 0; c < 3; ++c) {
        // The decoded picture has four bytes a pixel and the drawn one three, hence the two
        // strides. Both sides are taken as double, so the difference can go below zero.
        const double d = double(t->rgba[(size_t(y) * drawn.width + x) * 4 + c]) - drawn.row(y)[x * 3 + c];
        squared += d * d;
      }
  // Peak signal-to-noise ratio from the mean squared error over all three colours. The limit of 26
  // dB allows a mean square of about 163, an error of roughly 13 levels out of 255; at 30 dB it is
  // about 8.
  const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (drawn.width * drawn.height * 3.0)));
  // 10x10 blocks keep 1.28 bits a pixel: about 30 dB on these pictures; a flipped or shifted picture
  // falls far below.
  EXPECT_GT(psnr, 26.0);
  EXPECT_EQ(t->rgba[3], 255);

  error.clear();
  // The bytes are the ones that just decoded; only the name differs, so the failure comes from the
  // missing size.
  EXPECT_FALSE(decodeImageFile("no_size.astc", *bytes, 0, 0, &error)) << "without a size it cannot decode";
}

// A decode spread over threads gives the one-thread pixels: sizes with part blocks at the edges
// and an odd height (a middle row the flip leaves), thread counts that split the rows unevenly,
// and two decodes at once (one of them finds the shared decoder busy).
TEST(PackPicture, AstcDecodedOverThreadsMatchesOneThread) {
  const artgen::PackPlan pack = artgen::packCatalogue(*artgen::profileByName("small")).at(0);
  // The thread count is a process-wide setting. A destructor puts it back even when an ASSERT
  // leaves the test early, so later tests do not inherit it.
  struct ResetThreads {
    ~ResetThreads() { setAstcDecodeThreads(0); }
  } reset;
  // In 10x10 blocks these are 16x10, 4x1 and 32x48. The 40x1 picture has a single block row, fewer
  // than any of the thread counts below, and 48 rows do not divide evenly by 7.
  for (const artgen::PictureSize size : {artgen::PictureSize{157, 93}, artgen::PictureSize{40, 1},
                                         artgen::PictureSize{320, 480}}) {
    std::vector<uint8_t> astc;
    std::string error;
    ASSERT_TRUE(artgen::encodeAstc10x10(artgen::renderPackPicture(pack, 1, 1, size), astc, error)) << error;
    // The one-thread result is the reference for every comparison in this round, so it has to be
    // made before the count is raised.
    setAstcDecodeThreads(1);
    TexturePtr one = decodeAstc10x10(astc.data(), astc.size(), size.width, size.height, &error);
    ASSERT_TRUE(one) << error;
    for (int threads : {2, 3, 7, kMaxAstcDecodeThreads}) {
      setAstcDecodeThreads(threads);
      TexturePtr spread = decodeAstc10x10(astc.data(), astc.size(), size.width, size.height, &error);
      ASSERT_TRUE(spread) << error;
      EXPECT_TRUE(spread->rgba == one->rgba) << size.width << "x" << size.height << " over " << threads;
    }
    setAstcDecodeThreads(4);
    TexturePtr together[2];
    {
      // Each thread writes its own element, and neither passes an error string, which the two
      // would otherwise share. The results are checked only after the join: an ASSERT returning
      // while the thread is still joinable would end the process.
      std::thread other([&] { together[1] = decodeAstc10x10(astc.data(), astc.size(), size.width, size.height); });
      together[0] = decodeAstc10x10(astc.data(), astc.size(), size.width, size.height);
      other.join();
    }
    for (const TexturePtr& t : together) {
      ASSERT_TRUE(t);
      EXPECT_TRUE(t->rgba == one->rgba) << size.width << "x" << size.height << ", two at once";
    }
  }
}

class PackDownload : public ::testing::Test {
 protected:
  TempDir tmp{"packs"};
  // Must stay declared after `tmp`: members are initialised in order, and this one uses it.
  std::string data = tmp.sub("data");
  // The generated content itself, not a copy, so tests may read from it but must not write to it.
  // A test that needs other files builds its own tree.
  const std::string tree = QM_SERVER_CONTENT_SMALL_DIR;

  void SetUp() override {
    // The server needs the first folder and the client the second. Skipping in SetUp keeps the
    // test body from running at all.
    if (!fs::is_directory(QM_SERVER_CONTENT_SMALL_DIR) || !fs::is_directory(QM_ASSETS_SMALL_DIR))
      GTEST_SKIP() << "the small content is not generated (make check generates it first)";
  }

  // Reads the saved record, not the disk: files can be present while the pack is still not
  // recorded as downloaded.
  static bool downloaded(Launch& launch, const std::string& id) {
    auto ids = launch.prefs().getStringArray(keys::downloadedBundles);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  void expectIntact(const Pack& pack) {
    // Compares the stored files with the server's sources byte for byte, so a truncated or altered
    // picture is caught as well as a missing one.
    for (const auto& entry : pack.imagesIds) {
      const std::string name = entry.substr(kPackPictureNameStart);
      EXPECT_EQ(readFile(data + "/" + name), readFile(tree + "/files/" + name)) << name;
    }
  }
};

TEST_F(PackDownload, PicturesGoFirstInThePoolAndStayThereAfterARestart) {
  ServerProcess server(tree);
  ASSERT_TRUE(server.ok()) << server.error();
  std::vector<std::string> expectedPool;
  std::string first, second;
  RandomPlays online;
  {
    Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
    launch.start();
    // Both conditions matter: the start-up downloads have to be over so they do not mix with the
    // pack's, and the list has to be in before a pack is picked from it.
    ASSERT_TRUE(launch.runUntil([&] { return launch.settled() && catalogueArrived(); }, 60));
    ASSERT_GE(InitialLoaderStatics::packsArray->size(), 3u);
    PackPtr a = listedPack(0), b = listedPack(2);
    first = a->packPurchaseId;
    second = b->packPurchaseId;
    // One after the other, each finished before the next starts, because the order of finishing
    // decides the order in the pool and in the prefs.
    for (const PackPtr& pack : {a, b}) {
      TestCard card;
      card.engine = &launch.engine();
      card.packId = pack->packPurchaseId;
      PackLoader::start(launch.engine(), pack, &card);
      ASSERT_TRUE(launch.runUntil([&] { return card.finished > 0; }, 30));
      // One more frame lets the loader go away after its report, and would also show a second call
      // to the card.
      launch.frame();
      EXPECT_EQ(card.finished, 1);
      EXPECT_FLOAT_EQ(card.progressAtFinish, 1.f);
      EXPECT_EQ(PackLoader::find(launch.engine(), pack->packPurchaseId), nullptr) << "the downloader ends";
      expectIntact(*pack);
    }
    // The later pack stands in front: with pictures a1, a2 and then b1, b2 the pool begins b2, b1,
    // a2, a1.
    expectedPool = concat(namesLastFirst(*b), namesLastFirst(*a));
    EXPECT_EQ(poolTitles(expectedPool.size()), expectedPool);
    EXPECT_EQ(launch.prefs().getStringArray(keys::downloadedBundles), (std::vector<std::string>{second, first}));
    EXPECT_EQ(launch.prefs().getStringArray(keys::randomEnabledPacks), (std::vector<std::string>{second, first}));
    // The test never marks the packs as owned itself; downloading them does that, again with the
    // newest first.
    EXPECT_EQ(launch.prefs().getStringArray(keys::purchasedBundles), (std::vector<std::string>{second, first}));
    EXPECT_EQ(launch.prefs().getInt(keys::newPacksCount, 0), 2);
    // The record of an ASTC picture carries the size its decoder needs.
    for (const auto& m : GameAssetLoaderStatics::imagesArray)
      if (m && m->title.ends_with(".astc")) {
        EXPECT_GT(m->imgWidth, 1) << m->title;
      }
  }
  {
    // Works on the same data folder, after the first launch has gone out of scope and released it.
    Launch again(data, QM_ASSETS_SMALL_DIR, server.base());
    again.start();
    ASSERT_TRUE(again.runUntil([&] { return again.settled() && catalogueArrived(); }, 60));
    again.runFor(0.5);
    EXPECT_EQ(poolTitles(expectedPool.size()), expectedPool) << "a downloaded pack stays in classic play";
    // The pictures come from the disk; not one of them is asked for again.
    for (const auto& name : expectedPool) EXPECT_EQ(fetchesOf(again, name), 0u) << name;
    EXPECT_EQ(again.prefs().getStringArray(keys::downloadedBundles), (std::vector<std::string>{second, first}));
    // Kept for the offline launch below, which has to draw and count exactly the same without a
    // catalogue.
    online = randomPlays(again);
    EXPECT_TRUE(hasAll(online.zen, expectedPool)) << "zen random play draws the downloaded packs";
  }
  Launch offline(data, QM_ASSETS_SMALL_DIR, server.base(), /*offline=*/true);
  offline.start();
  // Waits for the shapes and for the end of the author fetch rather than for the catalogue, which
  // cannot arrive while offline. The loader is tested first because it may not exist yet.
  ASSERT_TRUE(offline.runUntil(
      [&] { return offline.initialLoader() && StaticFields::isLoaded && !offline.initialLoader()->isFetchingAuthors(); }, 30));
  EXPECT_EQ(poolTitles(expectedPool.size()), expectedPool) << "and without the server too";
  EXPECT_FALSE(catalogueArrived()) << "the catalogue itself stays missing offline";
  EXPECT_TRUE(randomPlays(offline) == online) << "random play and its counts know the downloaded packs offline";
  offline.http().setOffline(false);
  ASSERT_TRUE(offline.runUntil([&] { return catalogueArrived(); }, 5)) << "and arrives once the device is online";
  // One recorded request in all: the time spent offline adds none to the list.
  EXPECT_EQ(offline.urlsContaining("packs.json").size(), 1u);
  EXPECT_EQ(poolTitles(expectedPool.size()), expectedPool);
}

TEST_F(PackDownload, AKilledDownloadResumesAtStartAndFetchesOnlyWhatIsMissing) {
  ServerProcess server(tree);
  ASSERT_TRUE(server.ok()) << server.error();
  // What a kill leaves: the pack owned, some of its files on the disk, not recorded as downloaded.
  const Json listed = Json::parse(readFile(tree + "/packs.json"));
  const std::string id = listed[0]["packPurchaseId"];
  std::vector<std::string> names;
  // In the server's own file the name follows the four-character "a01_" directly. The entries the
  // client ends up with have the address in between, so `kPackPictureNameStart` would be the wrong
  // place here.
  for (const auto& entry : listed[0]["imagesIds"]) names.push_back(entry.get<std::string>().substr(4));
  // Files 0 and 2 are put on the disk below and file 1 is left out, so the gap lies between files
  // already there.
  ASSERT_GE(names.size(), 3u);
  fs::create_directories(data);
  fs::copy_file(tree + "/files/" + names[0], data + "/" + names[0]);
  fs::copy_file(tree + "/files/" + names[2], data + "/" + names[2]);
  {
    // Never started: it serves only to write the prefs. The inner scope ends it before the real
    // launch opens the same data folder.
    Launch killed(data, QM_ASSETS_SMALL_DIR, server.base(), /*offline=*/true);
    killed.prefs().setStringArray(keys::purchasedBundles, {id});
    ASSERT_TRUE(killed.prefs().save());
  }

  Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return PackLoader::find(launch.engine(), id) != nullptr; }, 30))
      << "an owned pack that is not downloaded starts again";
  // A card created while it runs attaches to it; no second downloader starts.
  TestCard card;
  card.engine = &launch.engine();
  card.packId = id;
  PackLoader* running = PackLoader::find(launch.engine(), id);
  // Starting a pack that is already running returns the loader at work and adds the card to it;
  // the equal address shows that no second one was made.
  EXPECT_EQ(&PackLoader::start(launch.engine(), listedPack(0), &card), running);
  ASSERT_TRUE(launch.runUntil([&] { return downloaded(launch, id); }, 30));
  EXPECT_EQ(card.finished, 1);
  EXPECT_FLOAT_EQ(card.progressAtFinish, 1.f) << "files already there count in the progress";
  // Files 0 and 2 were there already and must not be requested; each of the others is requested
  // exactly once.
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(fetchesOf(launch, names[i]), i == 0 || i == 2 ? 0u : 1u) << names[i];
  expectIntact(*listedPack(0));
  std::vector<std::string> expected(names.rbegin(), names.rend());
  EXPECT_EQ(poolTitles(names.size()), expected);
}

TEST(PackDownloadFaults, PicturesThatAreNoPictureAreNotKeptAndThePackStillEnds) {
  REQUIRE_GENERATED(QM_ASSETS_SMALL_DIR);
  TempDir tmp("packs-hostile");
  const std::string tree = tmp.sub("tree"), data = tmp.sub("data");
  fs::create_directories(tree + "/files");
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(tree + "/files/" + name, std::ios::binary) << bytes;
  };
  artgen::RgbImage image(24, 36);
  // The cast wraps the value at 256, giving a varied pattern without any random input.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> astc;
  std::string error;
  ASSERT_TRUE(artgen::encodeAstc10x10(image, astc, error)) << error;
  write("ok.jpg", tinyJpeg(4000, 3));
  write("ok_24x36.astc", std::string(astc.begin(), astc.end()));
  write("page.jpg", "<html><body>502 Bad Gateway</body></html>");
  write("cut.jpg", tinyJpeg(4000, 4).substr(0, 1500));
  // 24x36 takes 3x4 blocks of 16 bytes, 192 in all; this body is one block short, at 176.
  write("short_24x36.astc", std::string(astc.begin(), astc.end() - 16));
  // Whole, valid blocks, but 30x30 would take 3x3 of them, 144 bytes, and the body has 192.
  write("wrongsize_30x30.astc", std::string(astc.begin(), astc.end()));
  const std::vector<std::string> good{"ok.jpg", "ok_24x36.astc"};
  // gone.jpg is listed but never written, so the server has nothing to send for it. That is why
  // five names are bad but only four refusals are expected in the log.
  const std::vector<std::string> bad{"page.jpg", "cut.jpg", "short_24x36.astc", "wrongsize_30x30.astc", "gone.jpg"};
  Json ids = Json::array();
  for (const auto& n : {"page.jpg", "ok.jpg", "cut.jpg", "short_24x36.astc", "ok_24x36.astc", "wrongsize_30x30.astc", "gone.jpg"})
    ids.push_back(std::string("a01_") + n);
  // The temporary stream closes at the end of the statement, so the list is completely on the disk
  // before the server starts.
  std::ofstream(tree + "/packs.json") << Json::array({{{"packPurchaseId", "com.t.hostile"}, {"imagesIds", ids}}}).dump();

  ServerProcess server(tree);
  ASSERT_TRUE(server.ok()) << server.error();
  Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
  launch.start();
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled() && catalogueArrived(); }, 30));
  ASSERT_EQ(InitialLoaderStatics::packsArray->size(), 1u);
  clearLogLines();
  // A card that goes away while the download runs is never called.
  TestCard gone;
  gone.engine = &launch.engine();
  PackLoader::start(launch.engine(), listedPack(0), &gone);
  // Takes the card off the running loader, which a card has to do before it is destroyed. With no
  // card left to report to, the wait below watches for the loader's end instead.
  PackLoader::forgetCard(launch.engine(), &gone);
  ASSERT_TRUE(launch.runUntil([&] { return PackLoader::find(launch.engine(), "com.t.hostile") == nullptr; }, 30));
  EXPECT_EQ(gone.finished, 0);
  const auto lines = takeLogLines();
  for (const auto& n : good) EXPECT_EQ(readFile(data + "/" + n), readFile(tree + "/files/" + n)) << n;
  for (const auto& n : bad) EXPECT_FALSE(fs::exists(data + "/" + n)) << n << " was kept";
  // Asks for ten titles although two are expected, so any extra picture in the pool would show up
  // too.
  EXPECT_EQ(poolTitles(10), (std::vector<std::string>{"ok_24x36.astc", "ok.jpg"})) << "only pictures on the disk play";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("refused ", 0) == 0; }), 4);
  // Pictures that failed do not hold the pack back: it is recorded as downloaded all the same.
  EXPECT_EQ(launch.prefs().getStringArray(keys::downloadedBundles), std::vector<std::string>{"com.t.hostile"});
  // No partly written file may stay behind under its temporary name, whether its download was kept
  // or refused.
  for (const auto& f : fs::directory_iterator(data)) EXPECT_NE(f.path().filename().string().rfind(".tmp-", 0), 0u);
}

}  // namespace

namespace {

// The player's own pack is listed at start-up, before the server's list can arrive; the list must
// still be taken, with the own pack kept beside it.
TEST_F(PackDownload, TheCatalogueArrivesBesideThePlayersOwnPack) {
  ServerProcess server(tree);
  ASSERT_TRUE(server.ok()) << server.error();
  fs::create_directories(data);
  // Both files have to be on the disk before the launch starts, since the own pack is listed at
  // start-up.
  std::ofstream(data + "/Beach.mypicture.jpg", std::ios::binary) << tinyJpeg(3000, 5);
  std::ofstream(data + "/Beach.mypicture-thumb.jpg", std::ios::binary) << tinyJpeg(1000, 6);
  Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
  launch.start();
  // Looks for an id because the list already exists once the own pack is in it, so its mere
  // presence says nothing about the server's list.
  auto listed = [](const std::string& id) {
    const auto& packs = InitialLoaderStatics::packsArray;
    return packs && std::any_of(packs->begin(), packs->end(), [&](const PackPtr& p) { return p && p->packPurchaseId == id; });
  };
  ASSERT_TRUE(launch.runUntil([&] { return launch.settled() && listed("mypictures"); }, 30));
  EXPECT_TRUE(launch.runUntil([&] { return listed("com.velmora.qlm.pack.tidepools"); }, 30))
      << "the server's list was dropped because the own pack was listed first";
  // Asked again after the server's list is in: taking that list by simply replacing the old one
  // would lose the own pack here.
  EXPECT_TRUE(listed("mypictures"));
}

}  // namespace
