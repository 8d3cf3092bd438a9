// Hostile pack picture entries and bodies: raw ASTC has no header, so its name and length are all a
// server says about it, and each must be refused on its own before any memory is taken for it.
#include <gtest/gtest.h>

#include "content/pack_list.h"
#include "platform/images.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/picture_check.h"

using namespace qm;

namespace {

const std::string kPrefix = "http://127.0.0.1:8765/f______/";  // 30 characters before the name

std::string entryFor(const std::string& name) { return "a01_" + kPrefix + name; }

size_t astcBytes(int w, int h) { return static_cast<size_t>((w + 9) / 10) * ((h + 9) / 10) * 16; }

TEST(PackEntry, AnAstcNameMustSayASizeWithinTheLimit) {
  struct Case {
    const char* name;
    int width, height;  // 0: refused
  };
  const Case cases[] = {
      {"p_124x186.astc", 124, 186},
      {"p_8192x2048.astc", 8192, 2048},  // exactly the pixel limit
      {"p_0124x186.astc", 124, 186},
      {"a_b_10x20.x.astc", 0, 0},  // the size must stand right before the last dot
      {"p_0x186.astc", 0, 0},
      {"p_124x0.astc", 0, 0},
      {"p_x186.astc", 0, 0},
      {"p_124x.astc", 0, 0},
      {"p_124x186x2.astc", 0, 0},
      {"p_124X186.astc", 0, 0},
      {"p_-124x186.astc", 0, 0},
      {"p_124x186", 0, 0},
      {"p124x186.astc", 0, 0},
      {"p_8193x1.astc", 0, 0},
      {"p_4097x4097.astc", 0, 0},
      {"p_99999999999999999999x1.astc", 0, 0},  // would wrap a 32-bit side
      {"p_1x99999999999999999999.astc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureSize named = astcSizeFromName(c.name);
    EXPECT_EQ(named.width, c.width);
    EXPECT_EQ(named.height, c.height);
    std::string why;
    auto picture = splitPackPicture(entryFor(c.name), &why);
    ASSERT_EQ(picture.has_value(), c.width > 0) << why;
    if (!picture) continue;
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
  }
}

TEST(PackEntry, AnAstcBodyIsKeptOnlyWhenItHoldsExactlyItsNamedBlocks) {
  const std::string name = "p_24x36.astc";
  const size_t exact = astcBytes(24, 36);
  // An .astc file as an encoder writes it: magic, block size, then three 24-bit sides, here claiming
  // a picture far beyond the limit; raw pack pictures carry no such header, so it is 16 bytes too many.
  Bytes headed = {0x13, 0xAB, 0xA1, 0x5C, 10, 10, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0};
  headed.resize(16 + exact, 0x55);
  const std::pair<const char*, Bytes> bad[] = {
      {"empty", {}},
      {"a block short", Bytes(exact - 16)},
      {"a byte short", Bytes(exact - 1)},
      {"a byte over", Bytes(exact + 1)},
      {"with an encoder's header", headed},
      {"twice the blocks", Bytes(exact * 2)},
  };
  for (const auto& [what, body] : bad) EXPECT_NE(downloadedPictureProblem(name, body), "") << what;
  // Whole blocks under a name that says no size (a poster or listed file named by a hostile list):
  // never decodable, and a kept file would stand in for the real one on every later run.
  for (const char* sizeless : {"poster.png", "poster.astc", "progress.db-wal", "x_24x0.astc"})
    EXPECT_NE(downloadedPictureProblem(sizeless, Bytes(exact)), "") << sizeless;
  std::string error;
  EXPECT_EQ(decodeImageFile(name, Bytes(exact - 16), 0, 0, &error), nullptr) << "the decoder never reads past the end";
  const Bytes whole(exact, 0x55);
  EXPECT_EQ(downloadedPictureProblem(name, whole), "");
  auto texture = decodeImageFile(name, whole, 0, 0);
  ASSERT_NE(texture, nullptr) << "any block bytes decode; the size comes from the name";
  EXPECT_EQ(texture->width, 24);
  EXPECT_EQ(texture->height, 36);
}

TEST(PackEntry, EntriesAreCutAtTheirFixedPlacesAndBounded) {
  struct Case {
    std::string entry;
    bool kept;
  };
  const std::string longName = std::string(kMaxPackPictureName - 4, 'n') + ".jpg";
  const Case cases[] = {
      {entryFor("a.jpg"), true},
      {"a01_" + kPrefix, false},                     // 34 characters: no name at all
      {"a01_" + kPrefix.substr(0, 29), false},       // shorter than the name's place
      {"", false},
      {"a01", false},
      {entryFor(longName), true},
      {entryFor("n" + longName), false},             // a name over its bound
      {entryFor(std::string(kMaxPackPictureEntry, 'n') + ".jpg"), false},
      {"a01_https://127.0.0.1:876/f______/b.jpg", true},
      {"a01_file:///tmp/x/y/z/w/v/u/t/s/c.jpg", false},
      {"a01_" + kPrefix + "..jpg", false},
      {"a01_" + kPrefix + "x\x01.jpg", false},
      {"a01_" + kPrefix + "%2e%2e.jpg", false},
      {"a01_" + kPrefix + "x.jpg\n", false},
      {entryFor("Beach.mypicture.jpg"), false},  // would join the player's own pictures on the disk
      {entryFor("Beach.mypicture-thumb.jpg"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.substr(0, 60));
    std::string why;
    auto picture = splitPackPicture(c.entry, &why);
    ASSERT_EQ(picture.has_value(), c.kept) << why;
    if (picture) {
      EXPECT_EQ(picture->name, c.entry.substr(kPackPictureNameStart));
    }
  }
}

TEST(PackEntry, APackListingTooManyPicturesIsReadToItsBound) {
  Json ids = Json::array();
  for (size_t i = 0; i < kMaxPackPictures + 100; ++i) ids.push_back(entryFor("p" + std::to_string(i) + ".jpg"));
  // Bad entries past the bound are never looked at, so they cost no log line either.
  ids.push_back("short");
  Json list = Json::array({{{"packPurchaseId", "com.t.many"}, {"imagesIds", ids}}});
  clearLogLines();
  auto packs = readPackList(list.dump());
  const auto lines = takeLogLines();
  ASSERT_TRUE(packs.has_value());
  ASSERT_EQ(packs->size(), 1u);
  EXPECT_EQ((*packs)[0]->imagesIds.size(), kMaxPackPictures);
  EXPECT_EQ((*packs)[0]->imagesIds.back(), entryFor("p" + std::to_string(kMaxPackPictures - 1) + ".jpg"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(std::to_string(kMaxPackPictures + 101) + " pictures"), std::string::npos) << lines[0];
}

}  // namespace

namespace {

TEST(PackEntry, AListedPackCannotPassForThePlayersOwn) {
  Json list = Json::array({{{"packPurchaseId", "mypictures"}, {"imagesIds", {entryFor("a.jpg")}}},
                           {{"packPurchaseId", "com.t.fine"},
                            {"posterId", kPrefix + "x.mypicture-thumb.jpg"},
                            {"promoVideoUrl", kPrefix + "v.mypicture.jpg"}}});
  clearLogLines();
  auto packs = readPackList(list.dump());
  EXPECT_EQ(takeLogLines().size(), 3u);
  ASSERT_TRUE(packs.has_value());
  ASSERT_EQ(packs->size(), 1u);
  EXPECT_EQ((*packs)[0]->packPurchaseId, "com.t.fine");
  EXPECT_EQ((*packs)[0]->posterId, "");
  EXPECT_EQ((*packs)[0]->promoVideoUrl, "");
}

}  // namespace
