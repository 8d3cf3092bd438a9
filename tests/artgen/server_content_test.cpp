// The sample server tree of the small profile: list names, counts and orders the game relies on, files behind every
// name, daily sets, authors, codes and packs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <set>

#include "platform/json.h"
#include "tools/artgen/content_plan.h"
#include "tools/artgen/packs.h"
#include "tests/artgen/artgen_test_util.h"

namespace qm::artgen::test {
namespace {

// Checks the generated server tree by comparing its JSON lists with names the tests build
// themselves and by decoding the files behind those names. The two JSON helpers turn broken text
// or wrong types into values that fail a comparison rather than throw. The central test collects
// names from lists, daily sets and packs into one set, which has to equal the contents of the
// files folder. The full catalogue is checked from its plan, running only the job that writes
// packs.json.
Json readJson(const fs::path& path) {
  std::vector<uint8_t> bytes = readBytes(path);
  return Json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

std::string number3(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// An entry of another type becomes a placeholder, so the count and the positions of the rest stay
// right. Anything but an array gives an empty list.
std::vector<std::string> strings(const Json& array) {
  std::vector<std::string> out;
  if (!array.is_array()) return out;
  for (const Json& v : array) out.push_back(v.is_string() ? v.get<std::string>() : std::string("<not a string>"));
  return out;
}

TEST(ServerContent, LevelListsHoldTheExpectedNamesInOrder) {
  std::vector<std::string> adventure, hardcore, lootbox;
  // Numbering goes on from the package, which holds levels up to 50. Of these 300 numbers, the 27
  // tens from 60 to 320 drop out, and 273 levels with two names each make 546.
  for (int n = 51; n <= 350; ++n) {
    if (n % 10 == 0 && n <= 320) continue;  // those levels are pro levels; 330, 340 and 350 stay adventure files
    adventure.push_back(number3(n) + "_adventureLevel.jpg");
    adventure.push_back(number3(n) + "_adventureLevel_thumb.jpg");
  }
  // The package holds hardcore pictures 1 to 5, so the server list starts at 6.
  for (int k = 6; k <= 32; ++k) {
    hardcore.push_back(number3(k) + "_hardcoreLevel.jpg");
    hardcore.push_back(number3(k) + "_hardcoreLevel_thumb.jpg");
  }
  for (int k = 1; k <= 43; ++k) {
    lootbox.push_back(number3(k) + "_lootbox.jpg");
    lootbox.push_back(number3(k) + "_lootbox_thumb.jpg");
  }
  EXPECT_EQ(adventure.size(), 546u);
  // Vectors are compared, so each thumbnail has to follow its picture and the numbers have to
  // rise.
  EXPECT_EQ(strings(readJson(kFixtureServer / "lists/adventure.json")), adventure);
  EXPECT_EQ(strings(readJson(kFixtureServer / "lists/hardcore.json")), hardcore);
  EXPECT_EQ(strings(readJson(kFixtureServer / "lists/lootbox.json")), lootbox);
}

TEST(ServerContent, SeasonListsNameNineLevelsOfFivePicturesFullThenThumb) {
  for (int season : {2, 3}) {
    SCOPED_TRACE("season " + std::to_string(season));
    std::vector<std::string> names = strings(readJson(kFixtureServer / ("lists/season" + std::to_string(season) + ".json")));
    // Nine levels of five pictures with two names each. The loop below reads names in pairs and
    // relies on this even count.
    ASSERT_EQ(names.size(), 90u);
    const std::regex full("[a-z]{4}s" + std::to_string(season) + "l([1-9])p([1-5])\\.jpg");
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); i += 2) {
      const std::string& f = names[i];
      const std::string& t = names[i + 1];
      std::smatch m;
      ASSERT_TRUE(std::regex_match(f, m, full)) << f;
      EXPECT_EQ(f.size(), 14u);
      // The first ten characters are the stem: four letters, then season, level and picture with
      // two characters each. Adding ".jpg" makes 14 and "_thumb.jpg" makes 20.
      EXPECT_EQ(t, f.substr(0, 10) + "_thumb.jpg");
      EXPECT_EQ(t.size(), 20u);
      // The position alone fixes the numbers: index 36 is level 36 / 10 + 1 = 4 and picture 18 % 5
      // + 1 = 4.
      int level = static_cast<int>(i / 10) + 1, picture = static_cast<int>(i / 2 % 5) + 1;
      EXPECT_EQ(std::stoi(m[1]), level) << f;
      EXPECT_EQ(std::stoi(m[2]), picture) << f;
      seen.insert(f);
    }
    EXPECT_EQ(seen.size(), 45u);
  }
}

TEST(ServerContent, EveryListedAndDailyNameIsADecodableFileAndNothingElseLies) {
  // A set, because a daily picture may also stand in a list, and because its sorted order matches
  // that of listFiles at the end.
  std::set<std::string> named;
  for (const char* list : {"adventure", "hardcore", "lootbox", "season2", "season3"}) {
    for (const std::string& n : strings(readJson(kFixtureServer / "lists" / (std::string(list) + ".json")))) named.insert(n);
  }
  Json daily = readJson(kFixtureServer / "daily.json");
  ASSERT_TRUE(daily.is_array());
  EXPECT_GE(daily.size(), 3u);
  for (const Json& set : daily) {
    std::vector<std::string> pictures = strings(set);
    EXPECT_FALSE(pictures.empty());
    EXPECT_LE(pictures.size(), 10u);  // the game keeps best scores for ten daily pictures
    for (const std::string& n : pictures) named.insert(n);
  }
  std::set<std::string> packFiles;
  for (const Json& pack : readJson(kFixtureServer / "packs.json")) {
    // The slug is the part of the poster name before the first underscore; the picture names of
    // the pack are measured by its length.
    const std::string slug = pack["posterId"].get<std::string>().substr(0, pack["posterId"].get<std::string>().find('_'));
    for (const char* key : {"posterId", "bigPosterId"}) packFiles.insert(pack[key].get<std::string>());
    // The previews are played (and checked) by the video tests; here they only need to be named.
    for (const char* key : {"promoVideoUrl", "promoVideoMinUrl"}) named.insert(pack[key].get<std::string>());
    // Every picture is there in both forms, whichever the catalogue lists.
    for (const std::string& entry : strings(pack["imagesIds"])) {
      // An entry starts with a three-character author id and one separator, so the file name
      // begins at 4.
      const std::string name = entry.substr(4);
      // Slug, underscore and two digits form the stem, hence the 3: "slug_07_124x186.astc" gives
      // "slug_07".
      const std::string stem = name.substr(0, slug.size() + 3);
      packFiles.insert(stem + ".jpg");
      packFiles.insert(stem + "_124x186.astc");
      EXPECT_TRUE(name == stem + ".jpg" || name == stem + "_124x186.astc") << name;
    }
  }
  for (const std::string& name : packFiles) {
    if (name.ends_with(".astc")) {
      // ASTC stores 16 bytes per block. Blocks of 10x10 cover 124x186 with 13 by 19 of them, which
      // makes 3952 bytes with no room for a file header.
      EXPECT_EQ(fs::file_size(kFixtureServer / "files" / name), 13u * 19 * 16) << name;
      named.insert(name);
    }
  }
  uint64_t bytes = 0;
  // The ASTC files are done; the JPEG names join now so that the next loop decodes them.
  for (const std::string& name : packFiles)
    if (name.ends_with(".jpg")) named.insert(name);
  for (const std::string& name : named) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.find_first_of("/\\"), std::string::npos);
    if (name.ends_with(".astc") || name.ends_with(".mp4")) continue;
    Jpeg j = decodeJpeg(kFixtureServer / "files" / name);
    ASSERT_TRUE(j.ok);
    bool thumb = name.find("_thumb") != std::string::npos;
    int shortSide = std::min(j.width, j.height), longSide = std::max(j.width, j.height);
    const bool poster = name.find("poster") != std::string::npos;
    if (!poster) {
      // A 2:3 shape tested in whole numbers, in either orientation: for 124x186 both sides are
      // 372.
      EXPECT_EQ(longSide * 2, shortSide * 3) << j.width << "x" << j.height;
    }
    EXPECT_GE(j.width, thumb || poster ? 96 : 124);
    bytes += fs::file_size(kFixtureServer / "files" / name);
  }
  std::vector<std::string> present = listFiles(kFixtureServer / "files");
  // Equality works both ways: a file that nothing names fails the test just as a missing one does.
  EXPECT_EQ(present, std::vector<std::string>(named.begin(), named.end()));
  EXPECT_LT(bytes, 16u * 1024 * 1024) << "the small tree should stay a few MB";
}

TEST(ServerContent, AuthorsCodesAndPacksHaveTheRecordShapes) {
  Json authors = readJson(kFixtureServer / "AuthorsInfo.json");
  ASSERT_TRUE(authors.is_array());
  EXPECT_EQ(authors.size(), 5u);
  // Kept beyond this loop, because the pack entries at the end are checked against these ids.
  std::set<std::string> ids;
  for (const Json& a : authors) {
    for (const char* key : {"id", "nickname", "name", "url"}) ASSERT_TRUE(a.contains(key) && a[key].is_string()) << key;
    std::string id = a["id"].get<std::string>();
    // The length is fixed because pack entries carry the id as their first three characters, with
    // nothing else to show where it ends.
    EXPECT_EQ(id.size(), 3u) << id;
    EXPECT_TRUE(ids.insert(id).second) << id;
  }

  Json codes = readJson(kFixtureServer / "codes.json");
  ASSERT_TRUE(codes.is_object());
  EXPECT_GE(codes.size(), 3u);
  for (const auto& [code, answers] : codes.items()) {
    SCOPED_TRACE(code);
    // The code window lower-cases a code and sends it only when it has "@"; numbers follow the public id.
    EXPECT_NE(code.find('@'), std::string::npos);
    EXPECT_TRUE(std::none_of(code.begin(), code.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }));
    ASSERT_TRUE(answers.is_array());
    // Has to stop the test here, since answers[0] is read below.
    ASSERT_FALSE(answers.empty());
    for (const Json& answer : answers) {
      for (const char* key : {"id", "publicId", "privateId"}) ASSERT_TRUE(answer.contains(key) && answer[key].is_string()) << key;
    }
    // The code has to begin with the public id of its first answer.
    EXPECT_EQ(code.rfind(answers[0]["publicId"].get<std::string>(), 0), 0u);
  }
  Json packs = readJson(kFixtureServer / "packs.json");
  ASSERT_TRUE(packs.is_array());
  EXPECT_GE(packs.size(), 2u);
  std::set<std::string> packIds;
  for (const Json& pack : packs) {
    const std::string id = pack["packPurchaseId"];
    SCOPED_TRACE(id);
    EXPECT_TRUE(packIds.insert(id).second);
    for (const char* key : {"packTitle", "packDescription", "posterId", "bigPosterId", "promoVideoUrl",
                            "promoVideoMinUrl", "price"})
      ASSERT_TRUE(pack.contains(key) && pack[key].is_string()) << key;
    // The two fields have to agree: a free pack has an empty price, and any other pack has a price
    // text.
    EXPECT_EQ(pack["isFree"].get<bool>(), pack["price"].get<std::string>().empty());
    // The author id of each picture is one of the listed authors.
    for (const std::string& entry : strings(pack["imagesIds"])) EXPECT_TRUE(ids.count(entry.substr(0, 3))) << entry;
    EXPECT_FALSE(pack["imagesIds"].empty());
  }
}

// The full catalogue is only generated for play; its list is checked here without drawing a picture.
TEST(ServerContent, TheFullCatalogueHasItsPacksAndEveryFileAName) {
  const auto profile = profileByName("full");
  ASSERT_TRUE(profile);
  std::vector<Job> jobs = planPackContent(*profile, 1);
  // Jobs are found by their main output path. Only this one is run; the others just supply paths
  // to compare with.
  auto list = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.primaryPath == "packs.json"; });
  ASSERT_NE(list, jobs.end());
  std::vector<OutputFile> out;
  std::string error;
  ASSERT_TRUE(list->run(out, error)) << error;
  ASSERT_EQ(out.size(), 1u);
  Json packs = Json::parse(out[0].bytes.begin(), out[0].bytes.end());
  EXPECT_GE(packs.size(), 8u);
  EXPECT_LE(packs.size(), 12u);
  // The names are gathered across all packs, so a picture shared by two packs is reported as well
  // as a repeat within one.
  std::set<std::string> jobPaths, names;
  for (const Job& j : jobs) jobPaths.insert(j.primaryPath);
  int priced = 0;
  for (const Json& pack : packs) {
    SCOPED_TRACE(pack["packPurchaseId"].get<std::string>());
    EXPECT_GE(pack["imagesIds"].size(), 20u);
    EXPECT_LE(pack["imagesIds"].size(), 40u);
    priced += pack["isFree"].get<bool>() ? 0 : 1;
    for (const char* key : {"posterId", "bigPosterId"}) EXPECT_TRUE(jobPaths.count("files/" + pack[key].get<std::string>()));
    for (const std::string& entry : strings(pack["imagesIds"])) {
      const std::string name = entry.substr(4);
      EXPECT_TRUE(names.insert(name).second) << name << " is listed twice";
      EXPECT_EQ(name.find_first_of("/\\"), std::string::npos);
      // One job draws a picture and writes both forms; its path names the JPEG ("slug_NN.jpg").
      const std::string stem = name.substr(0, name.find('_') + 3);
      EXPECT_TRUE(jobPaths.count("files/" + stem + ".jpg")) << name;
    }
  }
  // Together with the next line this asks for at least one priced and one free pack.
  EXPECT_GT(priced, 0);
  EXPECT_LT(priced, static_cast<int>(packs.size()));
}

}  // namespace
}  // namespace qm::artgen::test
