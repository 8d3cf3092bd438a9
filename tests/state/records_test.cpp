// Shape factors from names, record constructors, and the list envelope in both directions.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "state/json_helper.h"
#include "state/records.h"

namespace qm {
namespace {

// Checks the plain records and the JSON envelope that carries lists of them. A mask takes its
// factor from two characters of its name, and this helper puts them behind 29 filler characters.
// For reading, fixJson wraps a bare array in an object under Items and FromJson turns that into a
// vector; no result means an error, while an empty vector is a valid answer. ToJson writes the
// envelope itself, so its text goes back into FromJson without fixJson.
std::string shapeName(const std::string& factorChars) {
  return std::string(29, 'm') + factorChars + "_shape";  // positions 29 and 30 carry the factor
}

TEST(MaskModel, FactorComesFromCharacters29And30) {
  // The two digits are read as a number and divided by ten: 15 gives 1.5 and 07 gives 0.7. Both
  // characters must be digits, so texts that a number parser would accept, such as -1, +5 or a
  // space and 7, give 0.
  struct Case {
    std::string chars;
    float factor;
  } cases[] = {{"15", 1.5f}, {"10", 1.0f}, {"07", 0.7f}, {"00", 0.f}, {"99", 9.9f},
               {"ab", 0.f},  {"1a", 0.f},  {"a1", 0.f},  {" 7", 0.f}, {"-1", 0.f}, {"+5", 0.f}};
  for (const auto& c : cases) {
    MaskModel mask(shapeName(c.chars));
    EXPECT_FLOAT_EQ(mask.factor, c.factor) << c.chars;
    EXPECT_EQ(mask.title, shapeName(c.chars));
  }
  // Exactly 31 characters is the shortest name that carries a factor.
  EXPECT_FLOAT_EQ(MaskModel(std::string(29, 'm') + "12").factor, 1.2f);
}

TEST(MaskModel, NameTooShortGivesFactorZeroWithALogLine) {
  clearLogLines();
  // Thirty characters end at index 29, so the second digit is missing. The filler is made of
  // digits to show that the one present is not used alone.
  EXPECT_EQ(MaskModel(std::string(30, '1')).factor, 0.f);
  EXPECT_EQ(MaskModel("").factor, 0.f);
  EXPECT_EQ(takeLogLines().size(), 2u);
}

TEST(Records, ConstructorsSetTheirFieldsAndNoOthers) {
  ImageModel image("pic", "https://x/y.jpg", 2048, 3072, "abc", "com.pack", false, "orig");
  EXPECT_EQ(image.title, "pic");
  EXPECT_EQ(image.fullPathOrUrl, "https://x/y.jpg");
  EXPECT_EQ(image.imgWidth, 2048);
  EXPECT_EQ(image.imgHeight, 3072);
  EXPECT_EQ(image.authorId, "abc");
  EXPECT_EQ(image.packTitle, "com.pack");
  EXPECT_FALSE(image.isLocal);
  EXPECT_EQ(image.originalTitle, "orig");
  // No constructor argument feeds this field or poster, so both must keep their defaults.
  EXPECT_EQ(image.packPurchaseId, "");
  EXPECT_FALSE(image.poster);

  // The third argument must not land in packDescription, which is checked to stay empty.
  Pack pack("id1", "Title", "ignored");
  EXPECT_EQ(pack.packPurchaseId, "id1");
  EXPECT_EQ(pack.packTitle, "Title");
  EXPECT_TRUE(pack.isAvailable);
  EXPECT_EQ(pack.posterPlaceholderName, "Textures/candy");
  EXPECT_FALSE(pack.poster);
  EXPECT_EQ(pack.packDescription, "");
  // Only the constructor with arguments fills in the placeholder name; a default pack starts with
  // none.
  EXPECT_EQ(Pack().posterPlaceholderName, "");

  AuthorInfo author("abc", "nick", "https://a");
  EXPECT_EQ(author.id, "abc");
  EXPECT_EQ(author.nickname, "nick");
  EXPECT_EQ(author.url, "https://a");
  EXPECT_EQ(author.name, "");

  PromocodeInfo code("1", "PUB", "priv");
  EXPECT_EQ(code.publicId, "PUB");
  EXPECT_EQ(code.privateId, "priv");
}

TEST(ListEnvelope, WrapsTheBareArray) {
  EXPECT_EQ(fixJson("[]"), "{\"Items\":[]}");
  EXPECT_EQ(fixJson("[\"a\",\"b\"]"), "{\"Items\":[\"a\",\"b\"]}");
}

TEST(ListEnvelope, EmptyListIsAnEmptyResultNotAnError) {
  auto authors = JsonHelper::FromJson<AuthorInfo>(fixJson("[]"));
  // This asks whether there is a result at all; only then is the list inside looked at, which
  // keeps an error and an empty answer apart.
  ASSERT_TRUE(authors);
  EXPECT_TRUE(authors->empty());
  auto codes = JsonHelper::FromJson<PromocodeInfo>(fixJson(" [ ] "));
  ASSERT_TRUE(codes);
  EXPECT_TRUE(codes->empty());
}

TEST(ListEnvelope, FieldsMapByExactNameAndAbsentOrNullFieldsKeepDefaults) {
  auto packs = JsonHelper::FromJson<Pack>(fixJson(R"([
      {"packPurchaseId": "p1", "isFree": true, "imagesIds": ["a", null], "price": null, "PackTitle": "wrong case"},
      {}])"));
  ASSERT_TRUE(packs);
  ASSERT_EQ(packs->size(), 2u);
  const Pack& p = (*packs)[0];
  EXPECT_EQ(p.packPurchaseId, "p1");
  EXPECT_TRUE(p.isFree);
  // The null becomes an empty text and keeps its place, so the positions in the list do not shift.
  EXPECT_EQ(p.imagesIds, (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(p.price, "");
  EXPECT_EQ(p.packTitle, "");  // "PackTitle" is not "packTitle"
  // The constructor with arguments sets this to true, but a record read from JSON without the
  // field stays at false.
  EXPECT_FALSE(p.isAvailable);
  EXPECT_FALSE(p.isHidden);
  EXPECT_TRUE((*packs)[1].imagesIds.empty());

  // The unknown field "extra" is passed over rather than refused.
  auto authors = JsonHelper::FromJson<AuthorInfo>(
      fixJson(R"([{"id":"abc","nickname":"n","name":"Name","url":"u","extra":5}])"));
  ASSERT_TRUE(authors);
  EXPECT_EQ((*authors)[0].name, "Name");
  EXPECT_EQ((*authors)[0].url, "u");

  auto names = JsonHelper::FromJson<std::string>(fixJson(R"(["001_level.jpghttps://x", null])"));
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{"001_level.jpghttps://x", ""}));
}

TEST(ListEnvelope, MalformedAnswerIsAnErrorTheCallerSees) {
  struct Case {
    const char* answer;
    const char* what;
  } cases[] = {
      {"[{\"id\":\"a\"},", "cut short"},
      {"<html>502</html>", "not JSON"},
      {"", "empty body"},
      {"{\"id\":\"a\"}", "an object, not a list"},
      {"[1, 2]", "entries that are not objects"},
      {"[{\"id\": 5}]", "a field of the wrong kind"},
      {"[{\"name\": [\"x\"]}]", "a list where a text belongs"},
  };
  for (const auto& c : cases) {
    clearLogLines();
    std::string error;
    // fixJson has no error argument, so a bad answer shows only here: no result, a reason in error
    // and one log line.
    auto result = JsonHelper::FromJson<AuthorInfo>(fixJson(c.answer), &error);
    EXPECT_FALSE(result) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(takeLogLines().size(), 1u) << c.what;
  }
  // The error argument may be left out. One entry of the wrong kind refuses the whole list, not
  // just that entry.
  EXPECT_FALSE(JsonHelper::FromJson<std::string>(fixJson("[\"a\", 3]")));
  EXPECT_FALSE(JsonHelper::FromJson<Pack>(fixJson(R"([{"isFree": "yes"}])")));
  EXPECT_FALSE(JsonHelper::FromJson<Pack>(fixJson(R"([{"imagesIds": "a"}])")));
}

TEST(ListEnvelope, WrittenListsReadBackAndLeaveOutPictures) {
  Pack pack("p1", "First", "");
  pack.imagesIds = {"x", "y z"};
  pack.price = "0.99";
  std::vector<Pack> packs{pack, Pack("p2", "Second", "")};
  // Both layouts must read back alike; only the pretty one contains line breaks.
  for (bool pretty : {false, true}) {
    std::string text = JsonHelper::ToJson(packs, pretty);
    EXPECT_EQ(text.find('\n') != std::string::npos, pretty);
    // The closing quote limits the search to a name that ends in poster, so posterPlaceholderName
    // would not match; its value is searched for on the next line.
    EXPECT_EQ(text.find("poster\""), std::string::npos);
    EXPECT_EQ(text.find("Textures/candy"), std::string::npos);
    auto back = JsonHelper::FromJson<Pack>(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].imagesIds, pack.imagesIds);
    EXPECT_EQ((*back)[0].price, "0.99");
    // A field missing from the JSON would read as false, so true proves that ToJson wrote it.
    EXPECT_TRUE((*back)[1].isAvailable);
  }
  EXPECT_EQ(JsonHelper::ToJson(std::vector<std::string>{"a", "b"}), R"({"Items":["a","b"]})");
  EXPECT_EQ(JsonHelper::ToJson(std::vector<AuthorInfo>{}), R"({"Items":[]})");
}

}  // namespace
}  // namespace qm
