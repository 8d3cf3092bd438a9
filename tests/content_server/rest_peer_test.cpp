// The REST peer process: notification posts checked for their keys, deletions, and the request record.
#include <gtest/gtest.h>

#include <regex>

#include "tests/content_server/test_support.h"

namespace qm::test {
namespace {

// Returns a fresh object on each call, so a test may erase keys from its own copy. The emoji make
// the text more than plain ASCII, which the record has to carry through unchanged.
Json validRequest() {
  return Json::parse(R"({"app_id":"test-app","headings":{"en":"A daily gift is already waiting for you!"},
                         "contents":{"en":"Let's see what you got! 🎁 👀"},"include_player_ids":["player-1"],
                         "send_after":"2024-05-02 12:00:30 GMT+03:00"})");
}

class RestPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = startRestPeer({"--record", logs_.path() + "/record.jsonl"}, logs_.path() + "/peer.err");
    ASSERT_GT(peer_.port, 0) << peer_.error;
  }
  HttpAnswer post(const std::string& body, const std::map<std::string, std::string>& headers = {}) {
    return httpRequest("POST", peer_.address + "api/v1/notifications", body, headers);
  }
  // The query brings its own question mark, so an empty one leaves the bare path.
  HttpAnswer remove(const std::string& id, const std::string& query) {
    return httpRequest("DELETE", peer_.address + "api/v1/notifications/" + id + query);
  }
  // Asks the running peer, so it has to be called before the process is stopped.
  Json recorded() { return Json::parse(httpGet(peer_.address + "recorded").body); }

  TempDir logs_;
  RunningServer peer_;
};

TEST_F(RestPeerTest, PostAnswersAnIdAndRecordsWhatWasSent) {
  const std::string body = validRequest().dump();
  HttpAnswer answer = post(body, {{"Authorization", "Basic test-key"}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  Json reply = Json::parse(answer.body);
  // The whole id must be a version 4 UUID: the third group starts with 4 and the fourth with 8, 9,
  // a or b.
  EXPECT_TRUE(std::regex_match(reply["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << reply;
  EXPECT_EQ(reply["recipients"], 1);
  // This second post leaves out the Authorization header and becomes record 1, which is checked
  // for that below.
  EXPECT_NE(Json::parse(post(body).body)["id"], reply["id"]) << "every notification gets its own id";

  Json record = recorded();
  ASSERT_EQ(record.size(), 2u) << "GET /recorded itself is not recorded";
  EXPECT_EQ(record[0]["method"], "POST");
  EXPECT_EQ(record[0]["path"], "/api/v1/notifications");
  EXPECT_EQ(record[0]["query"], "");
  EXPECT_EQ(record[0]["headers"]["Authorization"], "Basic test-key");
  // Compared as text with what was sent, so the peer has to keep the body as it came and not parse
  // it and write it anew.
  EXPECT_EQ(record[0]["body"], body);
  EXPECT_EQ(record[1]["headers"].count("Authorization"), 0u);
}

TEST_F(RestPeerTest, PostWithoutARequiredKeyIsRefused) {
  // One key is taken away at a time, so exactly one error is expected and it must name that key.
  for (const std::string key : {"headings", "contents", "include_player_ids", "send_after", "app_id"}) {
    SCOPED_TRACE(key);
    Json request = validRequest();
    request.erase(key);
    HttpAnswer answer = post(request.dump());
    EXPECT_EQ(answer.status, 400);
    Json errors = Json::parse(answer.body)["errors"];
    ASSERT_EQ(errors.size(), 1u) << errors;
    EXPECT_EQ(errors[0], key + " is missing");
  }
  struct Bad {
    std::string body;
    std::string error;
  };
  // The last two bodies hold all the required keys, so the wrong value is the only thing to
  // report. The first two never get as far as the keys.
  for (const Bad& bad : {Bad{"not json", "the body is not valid JSON"}, Bad{"[]", "the body must be a JSON object"},
                         Bad{R"({"app_id":"a","headings":{"en":"h"},"contents":{"en":"c"},"include_player_ids":[],"send_after":"x"})",
                             "include_player_ids must be a non-empty array of ids"},
                         Bad{R"({"app_id":"a","headings":"h","contents":{"en":"c"},"include_player_ids":["p"],"send_after":"x"})",
                             "headings must map languages to texts"}}) {
    SCOPED_TRACE(bad.body);
    HttpAnswer answer = post(bad.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(Json::parse(answer.body)["errors"], Json::array({bad.error}));
  }
}

TEST_F(RestPeerTest, DeleteRemovesAScheduledNotificationOnce) {
  const std::string id = Json::parse(post(validRequest().dump()).body)["id"];
  // The order matters: the two refused deletions must leave the notification in place, or the one
  // with the right app_id would not find it.
  EXPECT_EQ(remove(id, "").status, 400) << "app_id is required";
  EXPECT_EQ(remove(id, "?app_id=other-app").status, 404) << "another application's id is unknown";
  HttpAnswer deleted = remove(id, "?app_id=test-app");
  EXPECT_EQ(deleted.status, 200);
  EXPECT_EQ(Json::parse(deleted.body), Json({{"success", true}}));
  // The id is used up by the first success, so repeating the same deletion finds nothing, just
  // like a well-formed id that was never given out.
  EXPECT_EQ(remove(id, "?app_id=test-app").status, 404);
  EXPECT_EQ(remove("00000000-0000-4000-8000-000000000000", "?app_id=test-app").status, 404);

  Json record = recorded();
  // One post and five deletions, the refused ones included. The successful deletion was the fourth
  // request, so it is at index 3, and its query is kept without the question mark.
  ASSERT_EQ(record.size(), 6u);
  EXPECT_EQ(record[3]["method"], "DELETE");
  EXPECT_EQ(record[3]["path"], "/api/v1/notifications/" + id);
  EXPECT_EQ(record[3]["query"], "app_id=test-app");
}

TEST_F(RestPeerTest, RecordFileHoldsTheSameRequests) {
  post(validRequest().dump(), {{"Authorization", "Basic k"}});
  remove("unknown", "?app_id=test-app");
  // A path the peer does not know is recorded like the others.
  httpGet(peer_.address + "no/such/path");
  Json record = recorded();
  // The record was fetched while the peer ran; the file is read after it has ended, when nothing
  // more can be written.
  EXPECT_EQ(peer_.process->stop(), 0);
  std::vector<Json> lines;
  std::istringstream file(readFile(logs_.path() + "/record.jsonl"));
  // The file holds one JSON object per line. Parsed in order, they must form the same array that
  // the peer gave over HTTP.
  for (std::string line; std::getline(file, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(Json(lines), record);
  EXPECT_EQ(record[2]["path"], "/no/such/path");
}

}  // namespace
}  // namespace qm::test
