// The fault switches of the content server process: each fault as described, shares and seeds.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/content_server/test_support.h"

namespace qm::test {
namespace {

class FaultTest : public ::testing::Test {
 protected:
  // The number in the log name keeps servers of the same test apart, as when a clean and a faulty
  // one run side by side.
  RunningServer start(const std::vector<std::string>& args) {
    return startContentServer(tree_.root(), args, logs_.path() + "/server" + std::to_string(++started_) + ".err");
  }
  SampleTree tree_;
  TempDir logs_;
  int started_ = 0;
};

const std::string kFile = "051_adventureLevel.jpg";
// Starts with a slash because a raw request takes the target as it goes on the request line. For a
// full URL the slash is cut off with substr(1), since the address already ends in one.
const std::string kFileTarget = "/f_____/" + kFile;

TEST_F(FaultTest, DropClosesTheConnectionMidBody) {
  RunningServer server = start({"--faults", "drop"});
  ASSERT_GT(server.port, 0) << server.error;
  const std::string full = tree_.bytesOf(kFile);
  for (const std::string& target : {kFileTarget, std::string("/api/getAdventureFilenames/")}) {
    SCOPED_TRACE(target);
    RawAnswer raw = rawGet(server.port, target);
    EXPECT_EQ(raw.status, 200);
    // Chunked sending gives no length in advance, so the missing closing chunk is the only sign
    // that the body is incomplete. The status was 200 before the connection broke.
    EXPECT_EQ(raw.headers["transfer-encoding"], "chunked");
    EXPECT_EQ(raw.headers.count("content-length"), 0u);
    bool complete = true;
    std::string body = dechunk(raw.body, &complete);
    EXPECT_FALSE(complete) << "the closing chunk must be missing";
    EXPECT_FALSE(body.empty());
    if (target == kFileTarget) {
      EXPECT_LT(body.size(), full.size());
      EXPECT_EQ(full.compare(0, body.size(), body), 0) << "what arrives is the start of the file";
    } else {
      // A list cut in the middle never closes its array, so it is not valid JSON either.
      EXPECT_FALSE(Json::accept(body));
    }
    // The ok flag tells whether the transfer completed, not whether the status was good: it is
    // false here despite a 200 and true for a whole answer with status 500.
    EXPECT_FALSE(httpGet(server.address + target.substr(1)).ok) << "a client must see a failed transfer";
  }
}

TEST_F(FaultTest, TruncateSendsLessThanTheContentLength) {
  RunningServer server = start({"--faults", "truncate"});
  ASSERT_GT(server.port, 0) << server.error;
  const std::string full = tree_.bytesOf(kFile);
  RawAnswer raw = rawGet(server.port, kFileTarget);
  EXPECT_EQ(raw.status, 200);
  // The header promises the full size, which lets a client notice the loss by counting. This is
  // the difference from a dropped connection, which announces no length.
  ASSERT_EQ(raw.headers["content-length"], std::to_string(full.size()));
  EXPECT_FALSE(raw.body.empty());
  EXPECT_LT(raw.body.size(), full.size());
  EXPECT_EQ(full.compare(0, raw.body.size(), raw.body), 0);

  RawAnswer list = rawGet(server.port, "/api/getLootboxFilenames/");
  EXPECT_LT(list.body.size(), std::stoul(list.headers["content-length"]));
  EXPECT_FALSE(httpGet(server.address + "api/getLootboxFilenames/").ok);
}

TEST_F(FaultTest, Http500HitsListsFilesAndDynamicPaths) {
  RunningServer server = start({"--faults", "500"});
  ASSERT_GT(server.port, 0) << server.error;
  for (const std::string path : {"api/getAdventureFilenames/", "api/getSeasonFilenames/2", "files/AuthorsInfo.json",
                                 "api/getdaily", "api/checkcode/COINS@100", "f_____/051_adventureLevel.jpg"}) {
    SCOPED_TRACE(path);
    HttpAnswer answer = httpGet(server.address + path);
    // The answer arrives complete, so the fault shows in the status and not as a failed transfer.
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.headers["X-Faults"], "500");
  }
}

TEST_F(FaultTest, BadJsonSpoilsEveryJsonAnswerButNoFile) {
  RunningServer server = start({"--faults", "badjson"});
  ASSERT_GT(server.port, 0) << server.error;
  for (const std::string path : {"api/getAdventureFilenames/", "api/getHardcoreFilenames/", "api/getLootboxFilenames/",
                                 "api/getSeasonFilenames/3", "files/AuthorsInfo.json", "api/getdaily",
                                 "api/checkcode/COINS@100", "api/checkcode/unknown"}) {
    SCOPED_TRACE(path);
    HttpAnswer answer = httpGet(server.address + path);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    EXPECT_FALSE(Json::accept(answer.body)) << answer.body;
    // The game wraps a list as {"Items": ...} before parsing; that must fail too.
    EXPECT_FALSE(Json::accept("{\"Items\":" + answer.body + "}"));
  }
  // The same server still sends pictures byte for byte, since this fault touches JSON answers
  // only.
  EXPECT_EQ(httpGet(server.address + kFileTarget.substr(1)).body, tree_.bytesOf(kFile));
}

// The game cuts a listed entry's name at a fixed length per kind; the hostile entry keeps the length,
// so that cut lands on a name that climbs out of the app folder.
TEST_F(FaultTest, HostileListsCarryAnEntryThatClimbsOut) {
  // A second server without faults on the same tree gives the lists to compare with.
  RunningServer clean = start({});
  RunningServer server = start({"--faults", "hostile"});
  ASSERT_GT(clean.port, 0) << clean.error;
  ASSERT_GT(server.port, 0) << server.error;
  struct Case {
    std::string path;
    std::string key;
  };
  for (const Case& c : {Case{"api/getAdventureFilenames/", "adventure"}, Case{"api/getHardcoreFilenames/", "hardcore"},
                        Case{"api/getLootboxFilenames/", "lootbox"}, Case{"api/getSeasonFilenames/2", "season2"}}) {
    SCOPED_TRACE(c.path);
    HttpAnswer answer = httpGet(server.address + c.path);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers["X-Faults"], "hostile");
    Json entries = Json::parse(answer.body);
    Json cleanEntries = Json::parse(httpGet(clean.address + c.path).body);
    ASSERT_EQ(entries.size(), cleanEntries.size());
    // The length of the real first name is where the game would cut. For the 22-character
    // adventure name the hostile name fills 0 to 21, the separator is at 22, the URL starts at 23
    // and its name at 53.
    const std::size_t nameLength = tree_.lists.at(c.key)[0].size();
    const std::string hostile = entries[0];
    EXPECT_NE(hostile.substr(0, nameLength).find("../"), std::string::npos) << hostile;
    EXPECT_EQ(hostile[nameLength], '|');
    EXPECT_EQ(hostile.substr(nameLength + 1 + 30), hostile.substr(0, nameLength)) << "the URL ends in the same name";
    // Only entry 0 is replaced. The others must equal the clean list once the address is
    // exchanged, because the two servers listen on different ports.
    for (std::size_t i = 1; i < entries.size(); ++i) {
      std::string expected = cleanEntries[i];
      const std::string cleanBase = clean.address, hostileBase = server.address;
      expected.replace(expected.find(cleanBase), cleanBase.size(), hostileBase);
      EXPECT_EQ(entries[i], expected);
    }
  }
}

TEST_F(FaultTest, SlowAnswersAfterADelayButWhole) {
  RunningServer server = start({"--faults", "slow"});
  ASSERT_GT(server.port, 0) << server.error;
  // The steady clock does not jump when the system time is changed, so the measured delay stays
  // meaningful.
  auto begin = std::chrono::steady_clock::now();
  HttpAnswer answer = httpGet(server.address + kFileTarget.substr(1));
  auto elapsed = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(elapsed, std::chrono::milliseconds(1400));
  EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, tree_.bytesOf(kFile));
}

// Same seed and request order, same faults; the shares hold roughly.
TEST_F(FaultTest, SharesAreDrawnPerRequestFromTheSeed) {
  // Each call starts a new process, so the draws begin again from the seed and not where the last
  // run stopped.
  auto run = [&](const std::string& seed) {
    // EXPECT is used because the lambda returns a value, and ASSERT macros work only in functions
    // returning void.
    RunningServer server = start({"--faults", "drop:0.3,500:0.2,truncate:0.3,badjson:0.5,hostile:0.5", "--seed", seed});
    EXPECT_GT(server.port, 0) << server.error;
    std::vector<std::string> outcomes;
    for (int i = 0; i < 40; ++i) {
      // Alternates between a file and a list, 20 requests each, since badjson and hostile have
      // nothing to change in a picture.
      RawAnswer raw = rawGet(server.port, i % 2 ? "/api/getLootboxFilenames/" : kFileTarget);
      auto faults = raw.headers.find("x-faults");
      // Status and fault names together make the outcome, "200 -" for an untouched answer. The raw
      // answer keeps header names in lower case, hence "x-faults".
      outcomes.push_back(std::to_string(raw.status) + " " + (faults == raw.headers.end() ? "-" : faults->second));
    }
    return outcomes;
  };
  const auto first = run("7");
  EXPECT_EQ(run("7"), first);
  EXPECT_NE(run("8"), first);
  int http500 = 0, clean = 0;
  for (const auto& outcome : first) {
    http500 += outcome.starts_with("500");
    clean += outcome == "200 -";
  }
  // A share of 0.2 in 40 requests means about 8. The bounds are wide because the count depends on
  // the seed, but a fixed seed gives the same count in each run.
  EXPECT_GE(http500, 2);
  EXPECT_LE(http500, 20);
  EXPECT_GE(clean, 2);
}

TEST_F(FaultTest, RefusesAMalformedSwitchList) {
  // An unknown fault, shares above 1 and below 0, a share that is no number, and a colon with
  // nothing after it. The share may be left out only together with its colon, as in "drop".
  for (const std::string faults : {"bogus", "drop:1.5", "drop:-0.1", "500:x", "slow:"}) {
    SCOPED_TRACE(faults);
    ChildProcess process({QM_CONTENT_SERVER_EXE, "--root", tree_.root(), "--port", "0", "--faults", faults},
                         logs_.path() + "/bad.err");
    // A malformed switch ends with status 2 before any port is opened.
    EXPECT_EQ(process.waitForExit(std::chrono::seconds(10)), 2);
    EXPECT_NE(process.stderrText().find("--faults \"" + faults + "\""), std::string::npos) << process.stderrText();
  }
}

}  // namespace
}  // namespace qm::test
