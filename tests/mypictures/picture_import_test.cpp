// Photo to level picture: EXIF orientation, the level's crop, scaling, and what is refused.
#include "platform/picture_import.h"

#include <gtest/gtest.h>

#include "platform/picture_check.h"
#include "tests/mypictures/picture_fixtures.h"

namespace qm {
namespace {

using namespace fixtures;

TEST(ExifOrientation, ReadFromEitherByteOrder) {
  const Bytes plain = flatJpeg(16, 16);
  EXPECT_EQ(jpegExifOrientation(plain.data(), plain.size()), 1);
  for (bool little : {true, false})
    for (int o = 1; o <= 8; ++o) {
      Bytes j = withExif(plain, tiffWithOrientation(o, little));
      EXPECT_EQ(jpegExifOrientation(j.data(), j.size()), o) << "orientation " << o << (little ? " II" : " MM");
    }
}

TEST(ExifOrientation, DamagedBlocksReadAsUpright) {
  Bytes good = tiffWithOrientation(6, true);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"value out of range", [](Bytes& t) { t[18] = 9; }},
      {"IFD offset past the end", [](Bytes& t) { t[4] = 0xF0; t[5] = 0xFF; }},
      {"entry count beyond the block", [](Bytes& t) { t[8] = 0xFF, t[9] = 0xFF, t[10] = 0x13; }},
      {"wrong type", [](Bytes& t) { t[12] = 4; }},
      {"not TIFF", [](Bytes& t) { t[0] = 'X'; }},
      {"cut short", [](Bytes& t) { t.resize(12); }},
  };
  for (auto& c : cases) {
    Bytes t = good;
    c.damage(t);
    EXPECT_EQ(tiffOrientation(t.data(), t.size()), 1) << c.what;
    Bytes j = withExif(flatJpeg(8, 8), t);
    EXPECT_EQ(jpegExifOrientation(j.data(), j.size()), 1) << c.what;
  }
}

// Where the photo's top-left and top-right corners are seen once it is upright, per EXIF's meaning
// of each value (the row and column of the stored picture that are the visual top and left).
TEST(ExifOrientation, TurnsAndMirrorsTheCorners) {
  enum Corner { TL, TR, BL, BR };
  struct Case {
    int orientation;
    bool swapsSides;
    Corner topLeftGoesTo, topRightGoesTo;
  } cases[] = {
      {1, false, TL, TR}, {2, false, TR, TL}, {3, false, BR, BL}, {4, false, BL, BR},
      {5, true, TL, BL},  {6, true, TR, BR},  {7, true, BR, TR},  {8, true, BL, TL},
  };
  const int W = 3, H = 2;
  RgbPicture src;
  src.width = W;
  src.height = H;
  src.rgb.assign(static_cast<size_t>(W * H * 3), 0);
  src.rgb[0] = 1;              // top left
  src.rgb[(W - 1) * 3] = 2;    // top right
  for (auto& c : cases) {
    RgbPicture out = orientPicture(src, c.orientation);
    ASSERT_EQ(out.width, c.swapsSides ? H : W) << c.orientation;
    ASSERT_EQ(out.height, c.swapsSides ? W : H) << c.orientation;
    auto at = [&](Corner k) {
      int x = (k == TR || k == BR) ? out.width - 1 : 0, y = (k == BL || k == BR) ? out.height - 1 : 0;
      return out.rgb[(static_cast<size_t>(y) * out.width + x) * 3];
    };
    EXPECT_EQ(at(c.topLeftGoesTo), 1) << "orientation " << c.orientation;
    EXPECT_EQ(at(c.topRightGoesTo), 2) << "orientation " << c.orientation;
  }
}

TEST(LevelCrop, LandscapeCutAroundItsCentrePortraitFitted) {
  const LevelShape shape{2048, 3072, 256};
  struct Case {
    int w, h;
    CropRect want;
  } cases[] = {
      {4000, 3000, {1000, 0, 2000, 3000}},  // a 12-megapixel landscape: its middle
      {3000, 4000, {167, 0, 2666, 4000}},   // a portrait wider than 2:3: the sides go
      {1000, 4000, {0, 1250, 1000, 1500}},  // a tall strip: top and bottom go
      {2048, 3072, {0, 0, 2048, 3072}},     // already the level's shape
      {1, 1000, {0, 499, 1, 1}},
  };
  for (auto& c : cases) {
    CropRect r = levelCrop(c.w, c.h, shape);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

TEST(ResizeRegion, AveragesTheAreaUnderEachPixel) {
  RgbPicture flat;
  flat.width = 37;
  flat.height = 23;
  flat.rgb = asPixels(rgbPixels(37, 23, [](int, int, uint8_t* p) { p[0] = 200, p[1] = 10, p[2] = 99; }));
  for (auto [w, h] : {std::pair{5, 7}, {37, 23}, {80, 51}}) {
    RgbPicture out = resizeRegion(flat, {3, 2, 30, 20}, w, h);
    ASSERT_EQ(out.rgb.size(), static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < out.rgb.size(); i += 3) {
      ASSERT_EQ(out.rgb[i], 200) << w << "x" << h;
      ASSERT_EQ(out.rgb[i + 1], 10) << w << "x" << h;
      ASSERT_EQ(out.rgb[i + 2], 99) << w << "x" << h;
    }
  }
  // A one-pixel checkerboard halved is its average grey, not one of its colours.
  RgbPicture board;
  board.width = board.height = 8;
  board.rgb = asPixels(rgbPixels(8, 8, [](int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = ((x + y) % 2) ? 255 : 0; }));
  RgbPicture half = resizeRegion(board, {0, 0, 8, 8}, 4, 4);
  for (uint8_t v : half.rgb) EXPECT_NEAR(v, 128, 1);
  // Only the crop is read: a crop of the right half of a two-colour picture is all right-hand colour.
  RgbPicture two;
  two.width = 10;
  two.height = 4;
  two.rgb = asPixels(rgbPixels(10, 4, [](int x, int, uint8_t* p) { p[0] = x < 5 ? 0 : 250, p[1] = p[2] = 0; }));
  RgbPicture right = resizeRegion(two, {5, 0, 5, 4}, 3, 3);
  for (size_t i = 0; i < right.rgb.size(); i += 3) EXPECT_EQ(right.rgb[i], 250);
}

// Scales where one output pixel's area starts a hair before a source pixel's edge: that sliver's
// share rounds to nothing while the others round up, and the sum must still come to exactly one.
TEST(ResizeRegion, AFlatColourStaysFlatWhereATapCoversAlmostNothing) {
  for (auto [from, to] : {std::pair{60, 26}, {120, 22}, {122, 56}, {7232, 3072}, {8163, 256}}) {
    RgbPicture row;
    row.width = from;
    row.height = 1;
    row.rgb.assign(static_cast<size_t>(from) * 3, 200);
    RgbPicture out = resizeRegion(row, {0, 0, from, 1}, to, 1);
    ASSERT_EQ(out.rgb.size(), static_cast<size_t>(to) * 3);
    for (size_t i = 0; i < out.rgb.size(); ++i) ASSERT_EQ(out.rgb[i], 200) << from << " to " << to << ", pixel " << i / 3;
  }
}

TEST(ImportPicture, MakesALevelAndThumbnailOfTheLevelSize) {
  const LevelShape shape{256, 384, 96};
  for (auto [w, h] : {std::pair{600, 400}, {300, 900}, {120, 90}}) {
    ImportedPicture p = importPictureBytes(flatJpeg(w, h), shape);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(jpegSize(p.level), std::make_pair(256, 384)) << w << "x" << h;
    EXPECT_EQ(jpegSize(p.thumb), std::make_pair(96, 144)) << w << "x" << h;
  }
  ImportedPicture png = importPictureBytes(pngOf(200, 300, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 0, p[3] = 0; }), shape);
  ASSERT_TRUE(png.ok()) << png.error;
  int w = 0, h = 0;
  auto px = jpegPixels(png.level, &w, &h);
  // A transparent PNG is laid on white, not on black.
  EXPECT_GT(px[(static_cast<size_t>(h / 2) * w + w / 2) * 3], 240);
}

// A landscape photo taken with the phone turned (EXIF 6): its left edge is the picture's top,
// whether the orientation sits in a JPEG's APP1 segment or a PNG's eXIf chunk.
TEST(ImportPicture, TurnsThePhotoUprightBeforeCropping) {
  const LevelShape shape{64, 96, 16};
  auto halves = [](int x, int, uint8_t* p) {
    bool left = x < 150;
    p[0] = left ? 230 : 20, p[1] = 20, p[2] = left ? 20 : 230;
  };
  const Bytes tiff = tiffWithOrientation(6, false);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"JPEG", withExif(jpegOf(300, 200, halves), tiff)},
      {"PNG", pngOf(300, 200, [&](int x, int y, uint8_t* p) { halves(x, y, p), p[3] = 255; }, tiff)},
  };
  for (auto& c : cases) {
    ImportedPicture p = importPictureBytes(c.bytes, shape);
    ASSERT_TRUE(p.ok()) << c.what << ": " << p.error;
    EXPECT_EQ(p.orientation, 6) << c.what;
    int w = 0, h = 0;
    auto px = jpegPixels(p.level, &w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 96);
    auto red = [&](int x, int y) { return px[(static_cast<size_t>(y) * w + x) * 3] > 150; };
    EXPECT_TRUE(red(w / 2, 5)) << c.what << ": the top is the photo's left, red";
    EXPECT_FALSE(red(w / 2, h - 5)) << c.what << ": the bottom is the photo's right, blue";
  }
}

TEST(ImportPicture, RefusesWhatIsNoWholePictureWithinTheLimit) {
  const LevelShape shape{64, 96, 16};
  const Bytes good = flatJpeg(200, 300);
  const Bytes goodPng = pngOf(200, 300, [](int, int, uint8_t* p) { p[0] = 9, p[1] = 9, p[2] = 9, p[3] = 255; });
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
      {"empty", Bytes{}},
      {"JPEG cut in half", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"JPEG cut in its header", Bytes(good.begin(), good.begin() + 40)},
      {"JPEG claiming 60000 x 60000", claimingSize(good, 60000, 60000)},
      {"JPEG claiming 8000 x 8000", claimingSize(good, 8000, 8000)},
      {"too small to play", flatJpeg(32, 200)},
      {"PNG cut short", Bytes(goodPng.begin(), goodPng.begin() + goodPng.size() - 20)},
  };
  for (auto& c : cases) {
    ImportedPicture p = importPictureBytes(c.bytes, shape);
    EXPECT_FALSE(p.ok()) << c.what;
    EXPECT_TRUE(p.level.empty() && p.thumb.empty()) << c.what;
  }
}

}  // namespace
}  // namespace qm
