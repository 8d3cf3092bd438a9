// The package asset folder of the small profile: every file the game opens is there, decodes, and has the layout it
// relies on; shape names carry the intended factors; the full profile's pictures fit the tutorial's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include <turbojpeg.h>

#include "platform/json.h"
#include "tests/artgen/artgen_test_util.h"
#include "tools/artgen/content_plan.h"
#include "tools/artgen/masks.h"
#include "tools/artgen/profile.h"

namespace qm::artgen::test {
namespace {

// Checks the generated asset tree of the small profile by decoding its files and measuring pixels,
// names and sizes. The picture names come partly from fixed number ranges and partly from a scan
// of Season1; both lists go through one loop that decodes each picture and, where there is one,
// its thumbnail. Other tests read the shape collection, the sprites and the manifest, the last of
// these for the server tree as well. The tutorial test needs no generated files, since it computes
// with planned picture sizes.
std::string number3(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// Spread of colour inside each cell of a grid: a flat cell means a piece there could not be placed by eye.
double flattestCellSpread(const Jpeg& j, int cols, int rows) {
  double flattest = 1e9;
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols; ++cx) {
      double sum[3] = {}, sq[3] = {};
      int n = 0;
      // Both bounds use the same integer division, so neighbouring cells meet without gap or
      // overlap even when the size does not divide evenly: 100 pixels in 9 rows give 0..11, 11..22
      // and finally 88..100.
      for (int y = cy * j.height / rows; y < (cy + 1) * j.height / rows; ++y) {
        for (int x = cx * j.width / cols; x < (cx + 1) * j.width / cols; ++x) {
          for (int c = 0; c < 3; ++c) {
            double v = j.rgb[(static_cast<size_t>(y) * j.width + x) * 3 + c];
            sum[c] += v;
            sq[c] += v * v;
          }
          ++n;
        }
      }
      double spread = 0;
      // The variance is the mean of the squares minus the square of the mean. Rounding can push it
      // just below zero in a flat cell, which would make the square root NaN, hence the lower
      // limit. The three deviations are added: a cell half 0 and half 20 in every channel scores
      // 30.
      for (int c = 0; c < 3; ++c) spread += std::sqrt(std::max(0.0, sq[c] / n - (sum[c] / n) * (sum[c] / n)));
      // The minimum is kept, not the average, so one flat cell cannot hide behind detailed ones.
      flattest = std::min(flattest, spread);
    }
  }
  return flattest;
}

// The path is relative to the asset root. hasThumb decides whether the picture test also looks for
// a thumbnail in the Thumbs folder beside the picture.
struct PictureFile {
  std::string path;
  bool hasThumb;
};

std::vector<PictureFile> expectedPictures() {
  std::vector<PictureFile> out;
  for (int n = 1; n <= 50; ++n) {
    // Multiples of ten have no adventure file, which leaves 45 of the 50 numbers.
    if (n % 10 != 0) out.push_back({"Season1/" + number3(n) + "_adventureLevel.jpg", true});
  }
  for (int k = 1; k <= 5; ++k) out.push_back({"Hardcore/" + number3(k) + "_hardcoreLevel.jpg", true});
  for (int k = 1; k <= 5; ++k) out.push_back({"Legendary/legendary_0" + std::to_string(k) + ".jpg", false});
  out.push_back({"TestLevels/001_testLevel.jpg", false});
  for (int i = 1; i <= 3; ++i) out.push_back({"LoadingImages/loadingback" + std::to_string(i) + ".jpg", false});
  return out;
}

// Season 1's classic pictures as the game finds them: "s1l" + level + "p" + picture in the file name.
std::vector<PictureFile> seasonOnePictures(std::string& problems) {
  std::vector<PictureFile> out;
  std::map<int, std::string> themeOfLevel;
  std::set<std::pair<int, int>> seen;
  // The groups are theme, level and picture. The whole name has to match, so the adventure files
  // in the same folder are passed over, as is the Thumbs folder, which this scan does not enter.
  const std::regex pattern("([a-z]{4})s1l([1-9])p([1-5])\\.jpg");
  for (const auto& entry : fs::directory_iterator(kFixtureAssets / "Season1")) {
    std::string name = entry.path().filename().string();
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) continue;
    int level = std::stoi(m[2]), picture = std::stoi(m[3]);
    // The key leaves out the theme: two files with different themes but the same level and picture
    // count as a clash, because a lookup by level and picture could not tell them apart.
    if (!seen.insert({level, picture}).second) problems += "twice: " + name + "\n";
    // emplace keeps the theme of the first file met for a level, and every later file of that
    // level is compared with it.
    auto [it, fresh] = themeOfLevel.emplace(level, m[1]);
    if (!fresh && it->second != m[1]) problems += "level " + std::to_string(level) + " has two themes\n";
    out.push_back({"Season1/" + name, true});
  }
  // The pattern allows nine levels of five pictures, so 45 different pairs mean that none is
  // missing.
  if (seen.size() != 45) problems += "expected 45 season pictures, found " + std::to_string(seen.size()) + "\n";
  return out;
}

TEST(PackageAssets, EveryPictureDecodesAsA420JpegOfTheProfileSizeWithDetailEverywhere) {
  const Profile small = *profileByName("small");
  std::string problems;
  std::vector<PictureFile> pictures = expectedPictures();
  for (const PictureFile& p : seasonOnePictures(problems)) pictures.push_back(p);
  EXPECT_EQ(problems, "");
  // Holds whole file contents, so two names with equal bytes leave the set smaller than the
  // picture list.
  std::set<std::vector<uint8_t>> distinct;
  int landscape = 0;
  for (const PictureFile& p : pictures) {
    SCOPED_TRACE(p.path);
    Jpeg j = decodeJpeg(kFixtureAssets / p.path);
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.subsampling, TJSAMP_420);
    // The profile gives the portrait size only; a landscape picture has the same two sides
    // swapped.
    const PictureSize portrait = small.packagePortrait;
    bool isPortrait = j.width == portrait.width && j.height == portrait.height;
    bool isLandscape = j.width == portrait.height && j.height == portrait.width;
    EXPECT_TRUE(isPortrait || isLandscape) << j.width << "x" << j.height;
    landscape += isLandscape;
    // The limit applies to the sum of three channels, so a deviation of about 2.7 in each is
    // enough.
    EXPECT_GT(flattestCellSpread(j, 6, 9), 8.0);  // cells of about a piece at this size
    distinct.insert(readBytes(kFixtureAssets / p.path));
    if (!p.hasThumb) continue;
    // Season1/001_adventureLevel.jpg leads to Season1/Thumbs/001_adventureLevel_thumb.jpg.
    fs::path thumb = kFixtureAssets / fs::path(p.path).parent_path() / "Thumbs" /
                     (fs::path(p.path).stem().string() + "_thumb.jpg");
    Jpeg t = decodeJpeg(thumb);
    ASSERT_TRUE(t.ok) << thumb;
    EXPECT_GE(t.width, 96);
    EXPECT_LE(t.width, j.width);
    // Thumbnail sides are whole pixels, so the proportions can only agree within a tolerance.
    EXPECT_NEAR(static_cast<double>(t.height) / t.width, static_cast<double>(j.height) / j.width, 0.02);
  }
  EXPECT_EQ(distinct.size(), pictures.size()) << "two pictures are the same file";
  EXPECT_GT(landscape, 0);
  // With 59 fixed and 45 season pictures the division gives 34, so at most 33 may be landscape.
  EXPECT_LT(landscape, static_cast<int>(pictures.size()) / 3);
  for (int n = 1; n <= 5; ++n) {  // the tutorial's pictures
    Jpeg j = decodeJpeg(kFixtureAssets / ("Season1/" + number3(n) + "_adventureLevel.jpg"));
    EXPECT_GT(j.height, j.width) << n;
  }
}

TEST(PackageAssets, SeasonOneLookupByNameFindsExactlyOneFile) {
  // The game takes the first listed file whose path contains the wanted text; it must not match two.
  std::vector<std::string> files = listFiles(kFixtureAssets / "Season1");
  for (int level = 1; level <= 9; ++level) {
    for (int p = 1; p <= 5; ++p) {
      // The extension is part of the wanted text, which keeps the pair apart: "s1l3p2.jpg" does
      // not occur in a name ending in "s1l3p2_thumb.jpg". The file list includes the Thumbs
      // folder, so both are found there.
      for (std::string wanted : {"s1l" + std::to_string(level) + "p" + std::to_string(p) + ".jpg",
                                 "s1l" + std::to_string(level) + "p" + std::to_string(p) + "_thumb.jpg"}) {
        long hits = std::count_if(files.begin(), files.end(), [&](const std::string& f) { return f.find(wanted) != std::string::npos; });
        EXPECT_EQ(hits, 1) << wanted;
      }
    }
  }
}

// The factor rule as the game reads it: characters 29 and 30 of the name, divided by 10; 0 when not a number.
double factorFromName(const std::string& name) {
  // Positions count from zero, so a name needs at least 31 characters before both can be read. The
  // digits "15" give 1.5 and "07" give 0.7.
  if (name.size() < 31 || !std::isdigit(static_cast<unsigned char>(name[29])) || !std::isdigit(static_cast<unsigned char>(name[30]))) {
    return 0;
  }
  return std::stoi(name.substr(29, 2)) / 10.0;
}

TEST(PackageAssets, ShapeCollectionNamesCarryTheIntendedFactorsAndImagesFillTheSquare) {
  std::vector<uint8_t> indexBytes = readBytes(kFixtureAssets / "iOS/masks/index.json");
  // The last argument turns exceptions off: broken text gives a value that is no array and fails
  // the next check.
  Json index = Json::parse(indexBytes.begin(), indexBytes.end(), nullptr, false);
  ASSERT_TRUE(index.is_array());
  const auto& catalogue = maskCatalogue();
  // The loop below pairs both collections by position, so equal sizes also keep catalogue[i] in
  // range.
  ASSERT_EQ(index.size(), catalogue.size());
  ASSERT_GE(index.size(), 42u);
  std::set<std::string> names;
  double lowest = 99, highest = 0;
  const int side = profileByName("small")->maskSizePx;
  for (size_t i = 0; i < index.size(); ++i) {
    std::string name = index[i].get<std::string>();
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "duplicate";
    EXPECT_EQ(name.rfind(catalogue[i].baseName, 0), 0u) << "collection order differs from the catalogue";
    double factor = factorFromName(name);
    EXPECT_DOUBLE_EQ(factor, catalogue[i].factorTenths / 10.0);
    lowest = std::min(lowest, factor);
    highest = std::max(highest, factor);

    Png png = decodePng(kFixtureAssets / "iOS/masks" / (name + ".png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colorType, 6);  // RGBA
    EXPECT_EQ(png.width, side);
    EXPECT_EQ(png.height, side);
    // The box starts inside out, so an image with no visible pixel fails the fill check below
    // instead of passing by accident.
    int minX = side, maxX = -1, minY = side, maxY = -1, partial = 0, opaque = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const uint8_t* px = &png.rgba[(static_cast<size_t>(y) * side + x) * 4];
        // Colour is tested before the transparent pixels are skipped, so even invisible pixels
        // have to be white.
        ASSERT_TRUE(px[0] == 255 && px[1] == 255 && px[2] == 255) << "not white at " << x << "," << y;
        if (px[3] == 0) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        partial += px[3] < 255;
        opaque += px[3] == 255;
      }
    }
    EXPECT_GT(partial, side / 2) << "edge is not anti-aliased";
    EXPECT_GT(opaque, side * side / 8);
    // Up to three empty pixels are allowed at each end. One filled direction is enough, since a
    // shape may be wider than tall or the reverse.
    bool fillsWidth = minX <= 3 && maxX >= side - 4, fillsHeight = minY <= 3 && maxY >= side - 4;
    EXPECT_TRUE(fillsWidth || fillsHeight) << minX << ".." << maxX << " x " << minY << ".." << maxY;
  }
  EXPECT_DOUBLE_EQ(factorFromName(index[0].get<std::string>()), 1.0);
  // The extremes are exact: dropping the only 0.7 or 1.5 shape, or adding one beyond them, means
  // changing these two lines.
  EXPECT_DOUBLE_EQ(lowest, 0.7);
  EXPECT_DOUBLE_EQ(highest, 1.5);
}

TEST(PackageAssets, HelperMaskTextureAndSpritesDecodeWithTheGameColours) {
  Png basic = decodePng(kFixtureAssets / "Helpers/BasicMask.png");
  ASSERT_TRUE(basic.ok);
  const int side = profileByName("small")->maskSizePx;
  ASSERT_EQ(basic.width, side);
  auto alphaAt = [&](const Png& p, int x, int y) { return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3]; };
  EXPECT_EQ(alphaAt(basic, side / 2, side / 2), 255);
  EXPECT_EQ(alphaAt(basic, side / 2, 0), 255) << "the square runs edge to edge";
  EXPECT_LT(alphaAt(basic, 0, 0), 128) << "corners are rounded";

  Jpeg candy = decodeJpeg(kFixtureAssets / "Textures/candy.jpg");
  ASSERT_TRUE(candy.ok);
  // On a 2 by 2 grid each quarter of the texture has to show strong contrast by itself.
  EXPECT_GT(flattestCellSpread(candy, 2, 2), 20.0) << "stripes expected";

  struct Expect {
    std::string name;
    unsigned centreRgb;  // 0: only check that the centre is transparent
  };
  const std::vector<Expect> colours = {{"button", 0xFF7A3D}, {"button_secondary", 0x4C6FFF}, {"button_disabled", 0x9A98A6},
                                       {"card", 0xFFFDF7}, {"switch_on", 0xFF7A3D}, {"star_inactive", 0}, {"ring", 0}};
  for (const Expect& e : colours) {
    Png p = decodePng(kFixtureAssets / "UI" / (e.name + ".png"));
    ASSERT_TRUE(p.ok) << e.name;
    // The centre row, a little below the middle, off the knob of a switch.
    int x = e.name.rfind("switch", 0) == 0 ? p.width / 4 : p.width / 2, y = p.height * 3 / 5;
    const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    // Zero marks a see-through centre, so black cannot be used as an expected colour in this
    // table.
    if (e.centreRgb == 0) {
      EXPECT_EQ(px[3], 0) << e.name;
      continue;
    }
    EXPECT_EQ(px[3], 255) << e.name;
    // The expected value is split by byte: 0xFF7A3D is red 255, green 122, blue 61, each allowed
    // to be off by 2.
    EXPECT_NEAR(px[0], (e.centreRgb >> 16) & 0xFF, 2) << e.name;
    EXPECT_NEAR(px[1], (e.centreRgb >> 8) & 0xFF, 2) << e.name;
    EXPECT_NEAR(px[2], e.centreRgb & 0xFF, 2) << e.name;
  }
  for (const char* name : {"button", "button_secondary", "button_disabled", "card", "switch_on", "switch_off", "star_active",
                           "star_inactive", "lock", "pause", "cross", "tick", "sliders", "arrow", "hand", "freeze", "size", "compass", "gift",
                           "chest", "card_back", "coin", "circle", "ring", "shadow"}) {
    Png p = decodePng(kFixtureAssets / "UI" / (std::string(name) + ".png"));
    ASSERT_TRUE(p.ok) << name;
    EXPECT_GE(std::max(p.width, p.height), 32) << name;
    EXPECT_LE(std::max(p.width, p.height), 256) << name;
    bool visible = false;
    // Starting at 3 in steps of 4 visits alpha values only, and the first one above 64 ends the
    // search.
    for (size_t i = 3; i < p.rgba.size() && !visible; i += 4) visible = p.rgba[i] > 64;
    EXPECT_TRUE(visible) << name << " is empty";
  }
}

TEST(PackageAssets, ManifestListsEveryFileWithItsSize) {
  for (const fs::path& root : {kFixtureAssets, kFixtureServer}) {
    SCOPED_TRACE(root.string());
    std::vector<uint8_t> bytes = readBytes(root / "manifest.json");
    Json manifest = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ASSERT_TRUE(manifest.is_object() && manifest["files"].is_array());
    std::vector<std::string> listed;
    for (const Json& f : manifest["files"]) {
      std::string path = f["path"].get<std::string>();
      listed.push_back(path);
      EXPECT_EQ(fs::file_size(root / path), f["size"].get<uint64_t>()) << path;
    }
    std::vector<std::string> present = listFiles(root);
    // The manifest lists neither itself nor the stamp, so both are taken out before comparing.
    std::erase_if(present, [](const std::string& p) { return p == "manifest.json" || p == ".artgen-stamp"; });
    // Order counts too: the manifest has to list its files in the sorted order that listFiles
    // returns.
    EXPECT_EQ(listed, present);
  }
}

TEST(TutorialFit, AnswerPositionsFitTheFullProfilePicturesOnPhoneScreens) {
  // Lower left corners of the tutorial's cut, by step, in texture pixels.
  const int answers[5][2] = {{200, 1000}, {800, 2500}, {300, 500}, {700, 200}, {200, 2500}};
  const int screens[][2] = {{1080, 1920}, {720, 1280}, {1080, 2340}, {1080, 2400}, {1440, 3200}, {1170, 2532}};
  const Profile full = *profileByName("full");
  for (int step = 0; step < 5; ++step) {
    PictureSize size = pictureLayoutFor(adventureName(step + 1, false), full, 1, false).size;
    for (const auto& screen : screens) {
      const double w = screen[0], h = screen[1];
      // The shown part is the picture cut to the screen's proportions from its lower left corner.
      double shownW = size.width, shownH = size.height;
      // A screen narrower than the picture keeps the full height and loses width. For a picture
      // 3000 high on a 1080x2340 screen, 3000 / 2.167 leaves about 1385 pixels of width.
      if (h / w > static_cast<double>(size.height) / size.width) {
        shownW = size.height / (h / w);
      } else {
        shownH = (h / w) * size.width;
      }
      const double e = shownH / (h + 0.05 * h);  // texture pixels per screen pixel
      // The screen height cancels out, so the piece is shownH / 6.3 on any screen. With 3000 shown
      // that is about 476, and an answer at 2500 ends at 2976, just inside.
      const double pieceSide = e * h / 6.0;       // the tutorial piece is a sixth of the screen height
      SCOPED_TRACE("step " + std::to_string(step) + " on " + std::to_string(screen[0]) + "x" + std::to_string(screen[1]));
      EXPECT_LE(answers[step][0] + pieceSide, shownW);
      EXPECT_LE(answers[step][1] + pieceSide, shownH);
    }
  }
}

}  // namespace
}  // namespace qm::artgen::test
