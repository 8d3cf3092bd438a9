// Settings: defaults, overrides, and a malformed file that names where it broke.
#include <gtest/gtest.h>

#include "platform/settings.h"

using namespace qm;

TEST(Settings, DefaultsAndOverrides) {
  std::string err;
  Settings s = Settings::parse(R"({"contentServer":"http://127.0.0.1:9000","adProvider":"local",
      "builtInAuthor":{"id":"zzz","name":"Z"},"pushRestKey":"secret"})", &err);
  EXPECT_TRUE(err.empty());
  EXPECT_EQ(s.contentServer, "http://127.0.0.1:9000/");
  EXPECT_EQ(s.adProvider, "local");
  EXPECT_EQ(s.builtInAuthor.id, "zzz");
  EXPECT_EQ(s.supportEmail, Settings{}.supportEmail);
  EXPECT_EQ(s.toJsonRedacted().dump().find("secret"), std::string::npos);
}

TEST(Settings, MalformedFileNamesTheLineAndKeepsDefaults) {
  std::string err;
  Settings s = Settings::parse("{\n  \"adProvider\": \"local\",\n  oops\n}", &err);
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_EQ(s.adProvider, "none");
  err.clear();
  s = Settings::parse(R"({"adProvider": 5, "contentServer": "http://h/"})", &err);
  EXPECT_NE(err.find("adProvider"), std::string::npos);
  EXPECT_EQ(s.contentServer, "http://h/");
  // Found by fuzzing: a number beyond every type is not a parse error but must not escape either.
  err.clear();
  s = Settings::parse(R"({"pushAppId": 1e999999})", &err);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(s.pushAppId, Settings{}.pushAppId);
}

TEST(Settings, NestingIsBoundedButBracketsInTextsDoNotCount) {
  std::string err;
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  Settings s = Settings::parse(R"({"adProvider":"local","codeWords":{"a":)" + deep + "}}", &err);
  EXPECT_NE(err.find("nested deeper than 64 levels"), std::string::npos) << err.substr(0, 200);
  EXPECT_EQ(s.adProvider, "none") << "a refused file gives the defaults";
  // 64 levels in all is still read; brackets and escaped quotes inside a text are not nesting.
  err.clear();
  const std::string text = std::string(200, '[') + "\\\"{{{{";
  s = Settings::parse(R"({"codeWords":{"a":")" + text + R"(","b":)" + std::string(62, '[') + std::string(62, ']') + "}}", &err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(s.codeWords["a"], std::string(200, '[') + "\"{{{{");
  EXPECT_EQ(jsonNestingDepth(std::string(65, '{'), 64), 65);
}
