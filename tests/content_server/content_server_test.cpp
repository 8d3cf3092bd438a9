// The content server process over a sample tree: list paths, URL prefixes, daily sets, codes, names.
#include <gtest/gtest.h>

#include "tests/content_server/test_support.h"

namespace qm::test {
namespace {

// Characters of a file URL before the name: the base address, the folder letter, its padding and a
// slash. A 23-character base leaves seven of them, as in "f_____/".
constexpr std::size_t kFilePrefix = 30;
// The same for the URLs of a daily set, which are four characters longer before the name.
constexpr std::size_t kDailyPrefix = 34;

// Each test gets its own tree and its own server process, so the daily rotation starts without
// resets and no log lines carry over. The server member is declared last and is therefore
// destroyed before the folders it works on.
class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = startContentServer(tree_.root(), extraArgs(), logs_.path() + "/server.err");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the address
    // without checking it again.
    ASSERT_GT(server_.port, 0) << server_.error;
    ASSERT_TRUE(server_.error.empty()) << server_.error;
  }
  // Called from SetUp and not from a constructor, where a derived fixture's override would not be
  // reached yet.
  virtual std::vector<std::string> extraArgs() const { return {}; }
  // The address already ends in a slash, so paths are given without a leading one.
  std::string url(const std::string& path) const { return server_.address + path; }

  SampleTree tree_;
  TempDir logs_;
  RunningServer server_;
};

// Each listed entry is local name + one separator + URL; the URL's first 30 characters are the
// prefix and the rest is the local name, and fetching it gives that file.
void expectListedEntries(const std::string& answer, const std::vector<std::string>& names, const SampleTree& tree,
                         const std::string& base) {
  // With exceptions off, broken JSON gives a discarded value that is not an array, and the next
  // check prints the answer instead of ending in an exception.
  Json entries = Json::parse(answer, nullptr, false);
  ASSERT_TRUE(entries.is_array()) << answer;
  ASSERT_EQ(entries.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string entry = entries[i].get<std::string>();
    const std::string& name = names[i];
    // Guards the substr calls below, which throw when they start past the end. For the
    // 22-character "051_adventureLevel.jpg" the entry must be longer than 22 + 1 + 30 = 53; a
    // correct one has 75.
    ASSERT_GT(entry.size(), name.size() + 1 + kFilePrefix);
    EXPECT_EQ(entry.substr(0, name.size()), name);
    const std::string fileUrl = entry.substr(name.size() + 1);
    // Two separate rules: the URL starts with the base, and the name starts at character 30. What
    // lies between is the padded folder, whose length depends on the base.
    EXPECT_EQ(fileUrl.substr(0, base.size()), base) << fileUrl;
    EXPECT_EQ(fileUrl.substr(kFilePrefix), name) << fileUrl;
    HttpAnswer file = httpGet(fileUrl);
    EXPECT_EQ(file.status, 200) << fileUrl;
    EXPECT_EQ(file.body, tree.bytesOf(name)) << fileUrl;
    EXPECT_EQ(file.contentType, "image/jpeg") << fileUrl;
  }
}

TEST_F(ContentServerTest, EveryListPathAnswersItsListInOrder) {
  const std::vector<std::pair<std::string, std::string>> paths = {
      {"api/getAdventureFilenames/", "adventure"}, {"api/getHardcoreFilenames/", "hardcore"},
      {"api/getLootboxFilenames/", "lootbox"},     {"api/getSeasonFilenames/2", "season2"},
      {"api/getSeasonFilenames/3", "season3"}};
  for (const auto& [path, key] : paths) {
    SCOPED_TRACE(path);
    HttpAnswer answer = httpGet(url(path));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    expectListedEntries(answer.body, tree_.lists.at(key), tree_, server_.address);
  }
  // Lootbox level k: full picture at 2k−2, thumbnail at 2k−1.
  Json lootbox = Json::parse(httpGet(url("api/getLootboxFilenames/")).body);
  // Level 2 gives index 2 for the picture and 3 for the thumbnail. Only the local name at the
  // start of the entry is compared, so 15 and 21 are the lengths of the two names.
  EXPECT_EQ(lootbox[2].get<std::string>().substr(0, 15), "002_lootbox.jpg");
  EXPECT_EQ(lootbox[3].get<std::string>().substr(0, 21), "002_lootbox_thumb.jpg");

  // A season without a list is not found, and neither is a value that, once %2F is decoded, would
  // climb to the list of another kind.
  EXPECT_EQ(httpGet(url("api/getSeasonFilenames/4")).status, 404);
  EXPECT_EQ(httpGet(url("api/getSeasonFilenames/..%2Fadventure")).status, 404);
}

TEST_F(ContentServerTest, AuthorsAndPacksComeFromTheTree) {
  HttpAnswer authors = httpGet(url("files/AuthorsInfo.json"));
  ASSERT_EQ(authors.status, 200);
  EXPECT_EQ(authors.contentType, "application/json");
  EXPECT_EQ(Json::parse(authors.body), tree_.authors);

  // A pack entry is author id, separator, URL; its local name starts at character 34 of the entry.
  HttpAnswer packs = httpGet(url("files/packs.json"));
  ASSERT_EQ(packs.status, 200);
  Json pack = Json::parse(packs.body).at(0);
  const std::string entry = pack["imagesIds"][0];
  EXPECT_EQ(entry.substr(0, 4), "a01|");
  // This 34 is the four characters of "a01|" plus the 30-character file prefix, not the daily
  // prefix that happens to have the same value.
  EXPECT_EQ(entry.substr(34), "pack1_pic1.jpg");
  // Dropping the first four characters leaves a complete URL that can be fetched as it stands.
  EXPECT_EQ(httpGet(entry.substr(4)).body, tree_.bytesOf("pack1_pic1.jpg"));
  EXPECT_EQ(pack["imagesIds"][1], tree_.packs[0]["imagesIds"][1]) << "full URLs stay as given";
  const std::string video = pack["promoVideoUrl"];
  // Video and poster fields hold a bare URL without an author id, so here the name starts at 30.
  EXPECT_EQ(video.substr(kFilePrefix), "pack1_video.mp4");
  HttpAnswer videoFile = httpGet(video);
  EXPECT_EQ(videoFile.body, tree_.bytesOf("pack1_video.mp4"));
  EXPECT_EQ(videoFile.contentType, "application/octet-stream");
  EXPECT_EQ(pack["promoVideoMinUrl"], "");
  const std::string poster = pack["posterId"];
  EXPECT_EQ(httpGet(poster).body, tree_.bytesOf("pack1_poster.jpg"));
  EXPECT_FALSE(pack.contains("bigPosterId"));
}

// The daily set of day d is set (d + resets) mod count; its URLs have the 34-character prefix.
TEST_F(ContentServerTest, DailySetFollowsTheDayAndTheRotation) {
  const std::size_t count = tree_.dailySets.size();
  // Runs one pass more than there are sets, so the last pass also proves that the rotation wraps
  // around to where it began.
  for (std::size_t resets = 0; resets <= count; ++resets) {
    SCOPED_TRACE("after " + std::to_string(resets) + " resets");
    std::int64_t day;
    HttpAnswer answer;
    do {  // a request that straddles UTC midnight is asked again
      day = utcDayNumber();
      answer = httpGet(url("api/getdaily"));
    } while (day != utcDayNumber());
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    // With 3 sets, day 19845 after 2 resets gives 19847 mod 3 = 2, the third set. The day is taken
    // from the loop above, which makes sure it was the same before and after the request.
    const auto& expected = tree_.dailySets[static_cast<std::size_t>(day + static_cast<std::int64_t>(resets)) % count];
    Json urls = Json::parse(answer.body);
    ASSERT_EQ(urls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::string pictureUrl = urls[i];
      EXPECT_EQ(pictureUrl.substr(0, server_.address.size()), server_.address);
      // Daily entries are bare URLs with no local name in front, so the name is whatever follows
      // character 34.
      EXPECT_EQ(pictureUrl.substr(kDailyPrefix), expected[i]);
      EXPECT_EQ(httpGet(pictureUrl).body, tree_.bytesOf(expected[i]));
    }
    // Moves the rotation on by one for the next pass. It has to come after the checks, since the
    // expected set counts only the resets already made.
    HttpAnswer reset = httpGet(url("api/resetdaily"));
    EXPECT_EQ(reset.status, 200);
    EXPECT_TRUE(Json::accept(reset.body)) << reset.body;
  }
}

std::string plusUnencoded(std::string path) {
  // Each replacement removes an encoded plus and shortens the text by two characters, so the loop
  // ends. "1%2B1" becomes "1+1", which in a URL path still means a plus; only form-encoded queries
  // read it as a space.
  for (std::size_t at; (at = path.find("%2B")) != std::string::npos;) path.replace(at, 3, "+");
  return path;
}

TEST_F(ContentServerTest, CheckCodeAnswersTheCodesEntryOrAnEmptyArray) {
  struct Case {
    std::string path;
    Json expected;
  };
  // An unknown code is a normal answer, status 200 with an empty array. Matching is exact: lower
  // case does not find "COINS@100", and a space in place of the plus does not find the gift code.
  // The name of a file in the tree is looked up like any other code.
  const std::vector<Case> cases = {
      {"COINS@100", tree_.codes["COINS@100"]},
      {percentEncode("COINS@100"), tree_.codes["COINS@100"]},
      {percentEncode("GIFT@ 1+1/2?#%é"), tree_.codes["GIFT@ 1+1/2?#%é"]},
      {plusUnencoded(percentEncode("GIFT@ 1+1/2?#%é")), tree_.codes["GIFT@ 1+1/2?#%é"]},  // "+" is no space
      {percentEncode("GIFT@ 1 1/2?#%é"), Json::array()},
      {"coins@100", Json::array()},
      {"", Json::array()},
      {percentEncode("../codes.json"), Json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpAnswer answer = httpGet(url("api/checkcode/" + c.path));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    EXPECT_EQ(Json::parse(answer.body), c.expected);
  }
}

// Names that leave files/ (or could, on another system) are refused before any file is opened.
TEST_F(ContentServerTest, HostileNamesInFileUrlsAreRefused) {
  const std::string f = "/f_____/";
  // The names climb in plain and encoded form, with a slash or a backslash, or start at the root
  // of the file system. The %00 case starts with a real picture's name, which is all that a C file
  // function would see of it, and %0A adds a line break to that name.
  const std::vector<std::string> targets = {
      f + "..",
      f + "../secret.txt",
      f + "..%2Fsecret.txt",
      f + "%2E%2E%2Fsecret.txt",
      f + "..%2F..%2F..%2Fetc%2Fpasswd",
      f + "..%5Csecret.txt",
      f + "051_adventureLevel.jpg%00.txt",
      f + "051_adventureLevel.jpg%0A",
      f + "%2Fetc%2Fpasswd",
      "/d_/..%2FAuthorsInfo.json",
      "/f_/..%2F..%2Fsecret.txt",
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    RawAnswer answer = rawGet(server_.port, target);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body.find("never served"), std::string::npos);
  }
  // The same folder still serves plain names, under any padding.
  EXPECT_EQ(rawGet(server_.port, f + "051_adventureLevel.jpg").status, 200);
  EXPECT_EQ(rawGet(server_.port, "/f/051_adventureLevel.jpg").status, 200);
  // A missing file gets the same 404 as a refused name, so the status alone cannot tell the two
  // apart.
  EXPECT_EQ(rawGet(server_.port, "/f_____/no_such_file.jpg").status, 404);
  // The log line proves that the name itself was refused. It shows the name in decoded form,
  // without the folder.
  EXPECT_NE(server_.process->stderrText().find("refused file name \"../secret.txt\""), std::string::npos);
}

// The prefix stays 30 (34) characters whatever the base's length; the base is used as given.
TEST(ContentServerBase, PrefixesKeepTheirLengthForBasesOfEveryLength) {
  SampleTree tree;
  TempDir logs;
  const int port4 = freeLoopbackPort(true);
  const int port5 = freeLoopbackPort();
  ASSERT_GT(port4, 0);
  ASSERT_GT(port5, 0);
  struct Case {
    int port;
    std::string base;
  };
  const std::vector<Case> cases = {
      {port4, "http://127.0.0.1:" + std::to_string(port4) + "/"},
      {port5, "http://127.1:" + std::to_string(port5) + "/"},
      {port5, "http://127.0.0.1:" + std::to_string(port5) + "/qm/"},
      {port5, "http://localhost:" + std::to_string(port5) + "/ab/"},
      {port4, "http://127.0.0.1:" + std::to_string(port4) + "/abcde/"},  // 28: no padding left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    // Several cases share a port, so each process lives for one pass only and is stopped at its
    // end before the next one binds.
    ChildProcess process({QM_CONTENT_SERVER_EXE, "--root", tree.root(), "--port", std::to_string(c.port), "--base", c.base},
                         logs.path() + "/server.err");
    // An empty result means the line never came. No request may be sent before it, because the
    // server is not accepting connections yet.
    ASSERT_FALSE(process.waitForLine("listening on ", std::chrono::seconds(10)).empty()) << process.stderrText();
    HttpAnswer list = httpGet(c.base + "api/getAdventureFilenames/");
    ASSERT_EQ(list.status, 200) << c.base;
    expectListedEntries(list.body, tree.lists.at("adventure"), tree, c.base);
    Json daily = Json::parse(httpGet(c.base + "api/getdaily").body);
    ASSERT_FALSE(daily.empty());
    const std::string pictureUrl = daily[0];
    EXPECT_EQ(pictureUrl.substr(0, c.base.size()), c.base);
    // The name is read back from the URL, so this holds whichever set is today's.
    EXPECT_EQ(httpGet(pictureUrl).body, tree.bytesOf(pictureUrl.substr(kDailyPrefix)));
    EXPECT_EQ(process.stop(), 0);
  }
}

TEST(ContentServerBase, RefusesABaseThatLeavesNoRoomForThePrefix) {
  SampleTree tree;
  TempDir logs;
  // The first base has 30 characters and leaves nothing for the folder; the second has 29 and
  // leaves one, while "f/" needs two. The third is short enough but is not an HTTP address.
  for (const std::string base : {"http://127.0.0.1:8765/abcdefg/", "https://contents.example.org/", "ftp://127.0.0.1/"}) {
    SCOPED_TRACE(base);
    ChildProcess process({QM_CONTENT_SERVER_EXE, "--root", tree.root(), "--port", "0", "--base", base},
                         logs.path() + "/server.err");
    // The base is judged before the server listens, so the process must end with status 1 without
    // announcing a port.
    EXPECT_EQ(process.waitForLine("listening on ", std::chrono::seconds(10)), "");
    EXPECT_EQ(process.waitForExit(std::chrono::seconds(10)), 1);
    EXPECT_NE(process.stderrText().find("base address \"" + base + "\""), std::string::npos) << process.stderrText();
  }
}

TEST(ContentServerTree, RefusesATreeThatListsAnUnsafeName) {
  SampleTree tree;
  // Replaces the sample list before the process starts. Entries are counted from 0, so the
  // climbing name is entry 1, and one bad entry stops the whole server at startup.
  writeFile(tree.root() + "/lists/adventure.json", R"(["051_adventureLevel.jpg","../../051_adventureLevel.jpg"])");
  ChildProcess process({QM_CONTENT_SERVER_EXE, "--root", tree.root(), "--port", "0"}, tree.root() + "/server.err");
  EXPECT_EQ(process.waitForExit(std::chrono::seconds(10)), 1);
  EXPECT_NE(process.stderrText().find("adventure.json: entry 1"), std::string::npos) << process.stderrText();
}

// Differs from its base only in the arguments that SetUp asks for.
class VerboseServerTest : public ContentServerTest {
  std::vector<std::string> extraArgs() const override { return {"--verbose"}; }
};

TEST_F(VerboseServerTest, LogsOneLinePerRequestOnlyWhenVerbose) {
  httpGet(url("api/getHardcoreFilenames/"));
  httpGet(url("f_____/missing.jpg"));
  // Stopping first means that the process has finished writing before its log is read.
  EXPECT_EQ(server_.process->stop(), 0);
  const std::string log = server_.process->stderrText();
  EXPECT_NE(log.find("GET /api/getHardcoreFilenames/ 200\n"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /f_____/missing.jpg 404\n"), std::string::npos) << log;

  SampleTree quietTree;
  RunningServer quiet = startContentServer(quietTree.root(), {}, logs_.path() + "/quiet.err");
  ASSERT_GT(quiet.port, 0) << quiet.error;
  // The request is needed: without one, a log that holds no "GET " would prove nothing.
  httpGet(quiet.address + "api/getHardcoreFilenames/");
  EXPECT_EQ(quiet.process->stop(), 0);
  EXPECT_EQ(quiet.process->stderrText().find("GET "), std::string::npos);
}

}  // namespace
}  // namespace qm::test
