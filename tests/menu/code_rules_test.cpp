// The code window's rules: the command table from the settings, the numbers in codes, the mail address.
#include <gtest/gtest.h>

#include "menu/code_rules.h"
#include "platform/url_text.h"

namespace qm {
namespace {

// The gifts word is written first and also sorts first by name, yet it comes out second, so the
// order is that of the rules and not of the settings. Empty and non-text words are dropped and
// named in `problems`; the unknown command is dropped as well.
TEST(CodeRules, TableKeepsTheTryingOrderAndSkipsBadWords) {
  std::string problems;
  Json words = {{"dailyGiftsWaiting", "GiftsWait"}, {"legendaryCount", "legend"}, {"developerFlag", ""},
                {"eraseProgress", 5}, {"unknownCommand", "x"}};
  auto table = codeWordTable(words, &problems);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].command, CodeCommand::LegendaryCount);
  EXPECT_EQ(table[1].command, CodeCommand::DailyGiftsWaiting);
  EXPECT_EQ(table[1].word, "giftswait");
  EXPECT_NE(problems.find("developerFlag"), std::string::npos);
  EXPECT_NE(problems.find("eraseProgress"), std::string::npos);
  // An empty object and a value that is no object both give an empty table, and the problems
  // argument may be left out.
  EXPECT_TRUE(codeWordTable(Json::object()).empty());
  EXPECT_TRUE(codeWordTable(Json::array({"legend"})).empty());
}

TEST(CodeRules, NumbersAfterTheWord) {
  struct Row {
    const char* code;
    size_t prefix;
    int n;
  };
  // Everything after the prefix must be one number with an optional sign. Trailing letters, a
  // space, a bare sign, a code shorter than the prefix and a value too large for int all give 0.
  const Row rows[] = {{"legend12", 6, 12}, {"legend", 6, 0},       {"legendx", 6, 0},  {"legend-3", 6, -3},
                      {"legend+4", 6, 4},  {"legend12x", 6, 0},    {"legend 1", 6, 0}, {"le", 6, 0},
                      {"coins@500", 6, 500}, {"coins@99999999999", 6, 0}, {"legend-", 6, 0}};
  for (const Row& r : rows) EXPECT_EQ(numberAfter(r.code, r.prefix), r.n) << r.code;
  // A count outside 1 to the total means the whole total, so "legend" without a number, read as 0,
  // gives all 5.
  EXPECT_EQ(legendaryCountFor(0, 5), 5);
  EXPECT_EQ(legendaryCountFor(-1, 5), 5);
  EXPECT_EQ(legendaryCountFor(6, 5), 5);
  EXPECT_EQ(legendaryCountFor(2, 5), 2);
  // Gifts are clamped to 1 to 7 instead.
  EXPECT_EQ(giftsWaitingFor(9), 7);
  EXPECT_EQ(giftsWaitingFor(0), 1);
  EXPECT_EQ(giftsWaitingFor(-2), 1);
  EXPECT_EQ(giftsWaitingFor(4), 4);
}

TEST(CodeRules, SeasonAndLevelFromCharactersTenAndEleven) {
  struct Row {
    const char* code;
    int season, level;
  };
  // "season@lvl" is ten characters long, so index 10 holds the season and index 11 the level. A
  // missing character or a non-digit counts as 0, and level 0 becomes 1. The slash sits just below
  // '0' in ASCII and so tests the edge of the digit range.
  const Row rows[] = {{"season@lvl20", 2, 1}, {"season@lvl25", 2, 5}, {"season@lvl3", 3, 1},
                      {"season@lvl", 0, 1},   {"season@lvlx9", 0, 9}, {"season@lvl2/", 2, 1}};
  for (const Row& r : rows) {
    SeasonLevel s = seasonLevelFromCode(r.code);
    EXPECT_EQ(s.season, r.season) << r.code;
    EXPECT_EQ(s.level, r.level) << r.code;
  }
}

TEST(CodeRules, EscapingForMailAndForOneSegment) {
  EXPECT_EQ(escapeUrl("a b+c,ä"), "a+b%2Bc%2C%C3%A4");
  EXPECT_EQ(encodePathSegment("coins@500"), "coins%40500");
  // Here a space becomes %20, not the plus of escapeUrl, and dots are escaped too, so ".." cannot
  // act as a parent folder.
  EXPECT_EQ(encodePathSegment("../a/b?c#d%e f"), "%2E%2E%2Fa%2Fb%3Fc%23d%25e%20f");
  EXPECT_EQ(encodePathSegment(std::string("\x01\xff", 2)), "%01%FF");
  // Only ASCII letters are lowered; the bytes of Ä pass through unchanged.
  EXPECT_EQ(lowerCode("GodMode@ÄB"), "godmode@Äb");
  EXPECT_EQ(supportMailUrl("x@y.z"),
            "mailto:x@y.z?subject=Quillmoor&body=Hello%2C%20I%20am%20writing%20to%20you%20from%20Quillmoor%21%0D%0A");
  for (const char* bad : {"", "x", "@y", "x@", "x@y@z", "x@y?cc=z", "x y@z", "x@y\n"}) EXPECT_EQ(supportMailUrl(bad), "") << bad;
}

}  // namespace
}  // namespace qm
