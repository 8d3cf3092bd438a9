// Padded URL prefixes and the name rules, as pure functions over many bases and names.
#include <gtest/gtest.h>

#include "tools/content_server/faults.h"
#include "tools/content_server/url_layout.h"

namespace qm {
namespace {

// Checks pure helper functions with tables of inputs, without a server or files. Accepted bases
// must all be padded to the same prefix lengths, whatever their host, port or path, and refused
// ones must come back with a message. The later tests cover which file names are allowed at all or
// fit into a URL unescaped, and how a fault list is parsed into shares that a picker then applies.
TEST(UrlLayout, PrefixesAreExactlyThirtyAndThirtyFourCharacters) {
  // The last base is the longest accepted here, at 28 characters. The refusal test below has two
  // bases of 29, so together they pin the limit.
  for (const std::string base : {"http://a/", "http://127.0.0.1:1/", "http://127.0.0.1:8765/", "http://localhost:65535/",
                                 "https://cdn.example.org/", "http://[::1]:8765/", "http://10.0.0.2:80/qm/",
                                 "http://127.0.0.1:65535/abcd/"}) {
    SCOPED_TRACE(base);
    std::string error;
    auto layout = makeUrlLayout(base, &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->base, base);
    EXPECT_EQ(layout->filePrefix().size(), kFilePrefixLength);
    EXPECT_EQ(layout->dailyPrefix().size(), kDailyPrefixLength);
    // The padding goes behind the base and never changes it, so the prefix still points at the
    // same host and path.
    EXPECT_EQ(layout->filePrefix().substr(0, base.size()), base);
    EXPECT_EQ(layout->dailyPrefix().substr(0, base.size()), base);
    // The daily segment must not begin with the file segment, or matching a path by its start
    // could confuse the two.
    EXPECT_NE(layout->fileSegment, layout->dailySegment.substr(0, layout->fileSegment.size()));
    EXPECT_EQ(layout->fileUrl("051_adventureLevel.jpg").substr(kFilePrefixLength), "051_adventureLevel.jpg");
  }
  // The error pointer may be null. A missing final slash is added, so callers can append a path
  // directly.
  auto withoutSlash = makeUrlLayout("http://127.0.0.1:8765", nullptr);
  ASSERT_TRUE(withoutSlash);
  EXPECT_EQ(withoutSlash->base, "http://127.0.0.1:8765/");
  EXPECT_EQ(withoutSlash->port, 8765);
  EXPECT_EQ(withoutSlash->mountPath, "/");
  // Without a port in the address, the scheme decides: https gives 443.
  EXPECT_EQ(makeUrlLayout("https://a.org/x/", nullptr)->port, 443);
  EXPECT_EQ(makeUrlLayout("https://a.org/x/", nullptr)->mountPath, "/x/");
}

TEST(UrlLayout, RefusesBasesThatAreNoAddressOrTooLong) {
  for (const std::string base : {"", "127.0.0.1:8765/", "ftp://a/", "http:///", "http://a:0/", "http://a:99999/",
                                 "http://a:8x/", "http://a b/", "http://a/?q=1", "http://a/x#y", "http://a/../",
                                 "http://a//", "http://user@a/", "http://[::1/", "http://127.0.0.1:65535/abcde/",
                                 "https://contents.example.org/"}) {
    SCOPED_TRACE(base);
    std::string error;
    EXPECT_FALSE(makeUrlLayout(base, &error));
    EXPECT_NE(error.find("base address"), std::string::npos);
  }
}

TEST(FileNames, PlainAndUrlSafeNames) {
  struct Case {
    std::string name;
    bool plain;
    bool urlSafe;
  };
  // A name that is URL-safe is also plain in these rows, but not the reverse: a space or an
  // accented letter is fine on disk yet needs escaping. Two dots are refused even inside a name.
  // The name with a zero byte is built with an explicit length, because a plain literal would end
  // at that byte.
  const std::vector<Case> cases = {
      {"051_adventureLevel.jpg", true, true},
      {"q7xas2l1p1_thumb.jpg", true, true},
      {"a~b-c.d_e", true, true},
      {"with space.jpg", true, false},
      {"caf\xC3\xA9.jpg", true, false},
      {"", false, false},
      {"..", false, false},
      {"a..b", false, false},
      {"../x", false, false},
      {"a/b", false, false},
      {"a\\b", false, false},
      {std::string("a\0b", 3), false, false},
      {"a\nb", false, false},
      {"a\x7f", false, false},
  };
  for (const auto& c : cases) {
    // Some names hold control characters or a zero byte, which would garble the test output if
    // printed raw.
    SCOPED_TRACE(printable(c.name));
    EXPECT_EQ(isPlainFileName(c.name), c.plain);
    EXPECT_EQ(isUrlSafeFileName(c.name), c.urlSafe);
  }
  // The backslash is escaped as well, so a printed \x0A can only stand for a real newline.
  EXPECT_EQ(printable("a\nb\\"), "a\\x0Ab\\x5C");
}

TEST(FaultSwitches, ParseNamesAndShares) {
  std::string error;
  // A name without a number, like slow here, counts as share 1.
  auto shares = parseFaults("drop:0.3,500:0.1,slow,truncate:0,badjson:1,hostile:0.25", &error);
  ASSERT_TRUE(shares) << error;
  EXPECT_DOUBLE_EQ(shares->drop, 0.3);
  EXPECT_DOUBLE_EQ(shares->http500, 0.1);
  EXPECT_DOUBLE_EQ(shares->slow, 1.0);
  EXPECT_DOUBLE_EQ(shares->truncate, 0.0);
  EXPECT_DOUBLE_EQ(shares->badjson, 1.0);
  EXPECT_DOUBLE_EQ(shares->hostile, 0.25);

  // Share 1 always hits, share 0 never.
  FaultPicker picker(*shares, 3);
  // Only the shares 0 and 1 have a certain outcome, so the switches with shares in between are
  // left unchecked.
  for (int i = 0; i < 200; ++i) {
    FaultSet set = picker.next();
    EXPECT_TRUE(set.slow && set.badjson);
    EXPECT_FALSE(set.truncate);
  }
}

}  // namespace
}  // namespace qm
