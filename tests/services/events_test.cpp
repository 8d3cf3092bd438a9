// EventLogger and the analytics services: the initialised gate, names and values, events.jsonl, the
// second service, collector batches through failures, and the driver's `events`.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/log.h"
#include "platform/services/analytics.h"
#include "services/driver_commands.h"
#include "services/event_logger.h"
#include "services_test_support.h"

namespace qm {
namespace {

using test::Rig;

// Follows events from the logger's calls to the places they end up: the in-memory feed, the local
// events.jsonl file and a collector reached over HTTP. Nothing passes until the events service has
// been started and a frame has run, which startEvents() does for most tests. The collector tests
// run a real server on its own thread, make it refuse posts, and check which events wait, repeat
// or drop out. Reading the feed empties it, so a comparison covers only what was sent since the
// last read.
struct Sent {
  std::string service, name;
  Json value;
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sent& s) { return os << s.service << ":" << s.name << "=" << s.value; }

// An event without a value becomes null, which keeps it apart from a value of zero. Parameters are
// left out here and are checked through the file or the collector.
std::vector<Sent> take(Rig& rig) {
  std::vector<Sent> out;
  for (auto& e : rig.services().analytics().takeFeed())
    out.push_back({e.service, e.name, e.value ? Json(*e.value) : Json(nullptr)});
  return out;
}

// Reads the local record from its beginning on each call. A missing file gives an empty list.
std::vector<Json> fileLines(const Rig& rig) {
  std::vector<Json> lines;
  std::ifstream in(rig.dir + "/events.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// Looks at the log without emptying it, so a later call counts earlier lines again. The retry test
// relies on this to show that no second failure line was added.
std::vector<std::string> linesContaining(const std::string& needle) {
  std::vector<std::string> out;
  for (auto& l : peekLogLines())
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

struct LoggerRig : Rig {
  EventLogger* logger;
  // Adds the logger but leaves the events service unstarted, so that a test can also look at the
  // time before initialisation.
  explicit LoggerRig(Settings s = {}) : Rig(std::move(s)) { logger = &add<EventLogger>("EventLogger"); }
  void startEvents() {
    // start() alone does not open the gate; initialisation completes in the frame that follows.
    services().events().start();
    frames(1);
  }
};

// Every operation once, with distinct arguments.
const std::vector<std::pair<std::function<void(EventLogger&)>, std::vector<Sent>>>& everyOperation() {
  // Built once and shared by two tests. Each entry pairs a call with the events it must send, in
  // order; the pro turns call sends three. Differing arguments would show up values that were
  // swapped.
  static const std::vector<std::pair<std::function<void(EventLogger&)>, std::vector<Sent>>> table = {
      {[](EventLogger& l) { l.LogEnterProLevel(); }, {{"app", "enter_pro_level", nullptr}}},
      {[](EventLogger& l) { l.LogReachedZenLevel(13); }, {{"app", "user_zen_level", 13.0}}},
      {[](EventLogger& l) { l.LogLevelSpentTime(7, 2.25f); }, {{"app", "level_7_average_time", 2.25}}},
      {[](EventLogger& l) { l.LogLevelExit(8); }, {{"app", "level_8_cross_exit", nullptr}}},
      {[](EventLogger& l) { l.LogProTurnsAndStarsCount(4, 2, 900); },
       {{"app", "pro_turns_count", 4.0}, {"app", "pro_stars_count", 2.0}, {"app", "pro_score", 900.0}}},
      {[](EventLogger& l) { l.LogUnlockedHardcoreLevelsCount(3); }, {{"app", "pro_unlocked_count", 3.0}}},
      {[](EventLogger& l) { l.LogProAdUnlock(); }, {{"app", "pro_ad_unlock", nullptr}}},
      {[](EventLogger& l) { l.LogProBonuses(5); }, {{"app", "pro_bonuses", 5.0}}},
      {[](EventLogger& l) { l.LogSkipZen(); }, {{"app", "zen_level_skipped", nullptr}}},
      {[](EventLogger& l) { l.LogOpenDaily(); }, {{"app", "opened_daily", nullptr}}},
      {[](EventLogger& l) { l.LogUnlockedDailyLevels(6); }, {{"app", "unlocked_daily_average", 6.0}}},
      {[](EventLogger& l) { l.LogCustomEnablePushYes(); }, {{"app", "custom_enable_push_yes", nullptr}}},
      {[](EventLogger& l) { l.LogCustomEnablePushNo(); }, {{"app", "custom_enable_push_no", nullptr}}},
      {[](EventLogger& l) { l.LogSystemEnablePushYes(); }, {{"app", "system_enable_push_yes", nullptr}}},
      {[](EventLogger& l) { l.LogSystemEnablePushNo(); }, {{"app", "system_enable_push_no", nullptr}}},
      {[](EventLogger& l) { l.LogOnboardingCompleted(); }, {{"app", "onboarding_completed", nullptr}}},
      {[](EventLogger& l) { l.LogProModeUnlocked(); }, {{"app", "pro_mode_unlocked", nullptr}}},
  };
  return table;
}

TEST(EventLogger, NothingIsSentBeforeTheEventsServiceIsInitialised) {
  LoggerRig rig;
  clearLogLines();
  // The expected events are not used in this test: the calls are made only to show that none of
  // them gets through.
  for (auto& [call, expected] : everyOperation()) call(*rig.logger);
  // Started, but initialisation completes only on the next frame.
  rig.services().events().start();
  rig.logger->LogSkipZen();
  EXPECT_TRUE(take(rig).empty());
  EXPECT_FALSE(std::filesystem::exists(rig.dir + "/events.jsonl"));
  for (auto& line : peekLogLines()) EXPECT_EQ(line.find("Enter Pro Level"), std::string::npos) << line;

  rig.frames(1);
  rig.logger->LogSkipZen();
  // Only the last call appears, so events logged before initialisation are dropped and not held
  // back for later.
  EXPECT_EQ(take(rig), (std::vector<Sent>{{"app", "zen_level_skipped", nullptr}}));
}

TEST(EventLogger, EveryOperationSendsItsEventNamesAndValues) {
  LoggerRig rig;
  rig.startEvents();
  for (auto& [call, expected] : everyOperation()) {
    call(*rig.logger);
    // take() empties the feed on each round, so an event sent by one operation cannot hide in the
    // next one's result.
    EXPECT_EQ(take(rig), expected);
  }
}

TEST(EventLogger, AdventureLevel12FinishedIn34_5SecondsSendsItsAverageTime) {
  LoggerRig rig;
  rig.startEvents();
  clearLogLines();
  rig.logger->LogLevelSpentTime(12, 34.5f);
  EXPECT_EQ(take(rig), (std::vector<Sent>{{"app", "level_12_average_time", 34.5}}));
  EXPECT_EQ(takeLogLines(), (std::vector<std::string>{"Level 12 spent time 34.5"}));
  // A float goes out as the decimal it reads as, not as its double widening.
  rig.logger->LogLevelSpentTime(3, 34.57f);
  // 34.5 has an exact binary form, so the check above could not show a difference. 34.57 has none,
  // and its float widened to double would print with more digits; the text is compared to catch
  // that.
  EXPECT_EQ(take(rig)[0].value.dump(), "34.57");
}

TEST(EventLogger, FinishedProLevelSendsTheThreeCountsThenTheBonuses) {
  LoggerRig rig;
  rig.startEvents();
  rig.logger->LogProTurnsAndStarsCount(10, 3, 12345);
  rig.logger->LogProBonuses(2);
  EXPECT_EQ(take(rig), (std::vector<Sent>{{"app", "pro_turns_count", 10.0},
                                          {"app", "pro_stars_count", 3.0},
                                          {"app", "pro_score", 12345.0},
                                          {"app", "pro_bonuses", 2.0}}));
}

TEST(EventLogger, EventsFileHoldsOneJsonLineWithTimeNameAndValuePerEvent) {
  LoggerRig rig;
  rig.startEvents();
  rig.logger->LogReachedZenLevel(5);
  rig.logger->LogOpenDaily();
  // This goes through the level events service and not the logger, yet it lands in the same file,
  // as its third line.
  reportLevelEvent(*rig.engine, "level_start", 5);
  auto lines = fileLines(rig);
  ASSERT_EQ(lines.size(), 3u);
  // A UTC time with exactly three digits of milliseconds and a closing Z.
  std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
  for (auto& l : lines) EXPECT_TRUE(std::regex_match(l["time"].get<std::string>(), iso)) << l;
  EXPECT_EQ(lines[0]["name"], "user_zen_level");
  EXPECT_EQ(lines[0]["value"], 5.0);
  EXPECT_EQ(lines[1]["name"], "opened_daily");
  EXPECT_TRUE(lines[1]["value"].is_null());
  EXPECT_EQ(lines[2]["service"], "levels");
  // The level number travels as the text "5", not as a number.
  EXPECT_EQ(lines[2]["params"], (Json{{"level_number", "5"}}));
}

TEST(EventLogger, SecondControllerDestroysItself) {
  LoggerRig rig;
  rig.add<EventLogger>("EventLogger2");
  // The second logger is gone after a frame, and find() must still give the first.
  rig.frames(1);
  EXPECT_EQ(rig.engine->tryFind("EventLogger2"), nullptr);
  EXPECT_EQ(EventLogger::find(*rig.engine), rig.logger);
}

TEST(LevelEvents, ParameterTextIsTheLevelNumberAsAJsonString) {
  EXPECT_EQ(levelNumberParameters(12), R"({"level_number":"12"})");
  EXPECT_EQ(levelNumberParameters(350), R"({"level_number":"350"})");
}

// A collector on loopback that can be told to fail its next posts.
class Collector {
 public:
  // The port is bound before the thread starts, so url() is ready as soon as the object exists.
  // The constructor then waits for the server to run, so that no test posts too early.
  Collector() {
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on the server's thread while the test reads the same data, so both sides
      // take the lock.
      std::lock_guard lock(mu_);
      if (failuresLeft_ > 0) {
        --failuresLeft_;
        // A refused post uses up one failure and its body is not kept, so bodies() lists only
        // accepted posts.
        res.status = 503;
        res.set_content("busy", "text/plain");
        return;
      }
      bodies_.push_back(Json::parse(req.body));
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    test::waitUntilRunning(server_);
  }
  // The server has to stop first, since the thread returns only when listening ends; joining
  // before that would wait forever.
  ~Collector() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
  void failNext(int n) {
    std::lock_guard lock(mu_);
    failuresLeft_ = n;
  }
  // Returns a copy made under the lock, so the caller can walk through it while further posts
  // arrive.
  std::vector<Json> bodies() {
    std::lock_guard lock(mu_);
    return bodies_;
  }
  // The names of every event received for a service, in order.
  std::vector<std::string> names(const std::string& service) {
    std::vector<std::string> out;
    // The lock is taken inside bodies() and not here, because this mutex cannot be locked twice by
    // one thread.
    for (auto& b : bodies())
      if (b["service"] == service)
        for (auto& e : b["events"]) out.push_back(e["name"]);
    return out;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  // Written before the server thread starts and not changed afterwards, so it is read without the
  // lock.
  int port_ = 0;
  std::mutex mu_;
  int failuresLeft_ = 0;
  std::vector<Json> bodies_;
};

// The address is known only once the collector is built. Tests declare the collector before the
// rig, so it is also destroyed after the rig that posts to it.
Settings withCollector(const Collector& c) {
  Settings s;
  s.analyticsCollector = c.url();
  return s;
}

TEST(Collector, LevelEventsGoAtOnceAndAppEventsInBatches) {
  Collector collector;
  LoggerRig rig(withCollector(collector));
  rig.startEvents();
  // Five events are fewer than a full batch, so they stay behind while the level event goes out on
  // its own.
  for (int i = 0; i < 5; ++i) rig.logger->LogReachedZenLevel(i);
  reportLevelEvent(*rig.engine, "level_finish", 12);
  rig.frames(1);
  ASSERT_EQ(collector.names("levels"), (std::vector<std::string>{"level_finish"}));
  EXPECT_EQ(collector.bodies()[0]["events"][0]["params"], (Json{{"level_number", "12"}}));
  EXPECT_TRUE(collector.names("app").empty()) << "five app events wait for a batch";

  // Waiting past the batch time sends an incomplete batch.
  rig.seconds(AnalyticsRecorder::kBatchWaitSec + 0.5);
  EXPECT_EQ(collector.names("app").size(), 5u);

  // A full batch goes without waiting.
  for (size_t i = 0; i < AnalyticsRecorder::kBatchSize; ++i) rig.logger->LogSkipZen();
  rig.frames(1);
  EXPECT_EQ(collector.names("app").size(), 5u + AnalyticsRecorder::kBatchSize);
  // Nothing stays pending once the collector has accepted the batch.
  EXPECT_EQ(rig.services().analytics().pending("app"), 0u);
}

TEST(Collector, FailedPostKeepsItsBatchForTheNextTry) {
  Collector collector;
  LoggerRig rig(withCollector(collector));
  rig.startEvents();
  // The first post and the first retry are refused; the second retry is the one that arrives.
  collector.failNext(2);
  clearLogLines();
  for (size_t i = 0; i < AnalyticsRecorder::kBatchSize; ++i) rig.logger->LogReachedZenLevel(static_cast<int>(i));
  rig.frames(2);
  EXPECT_TRUE(collector.names("app").empty());
  // A refused batch still counts as pending in full, as it leaves the queue only when accepted.
  EXPECT_EQ(rig.services().analytics().pending("app"), AnalyticsRecorder::kBatchSize);
  EXPECT_EQ(linesContaining("failed to post").size(), 1u);

  // The second try fails too, quietly; the third goes through.
  rig.seconds(2 * AnalyticsRecorder::kRetryAfterSec + 0.2);
  EXPECT_EQ(linesContaining("failed to post").size(), 1u);
  EXPECT_EQ(linesContaining("takes app events again").size(), 1u);
  // One accepted body with the values 0, 1, 2 and so on shows that the retries neither lost,
  // repeated nor reordered events.
  ASSERT_EQ(collector.bodies().size(), 1u);
  auto events = collector.bodies()[0]["events"];
  ASSERT_EQ(events.size(), AnalyticsRecorder::kBatchSize);
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]["value"], static_cast<double>(i));
  EXPECT_EQ(rig.services().analytics().pending("app"), 0u);
}

TEST(Collector, LongOutageDropsTheOldestWaitingEventsAndKeepsTheRest) {
  Collector collector;
  LoggerRig rig(withCollector(collector));
  rig.startEvents();
  collector.failNext(1);
  clearLogLines();
  const size_t over = 5, total = AnalyticsRecorder::kMaxPending + over;
  // The first batch is in flight (and will fail) while the rest pile up behind it.
  for (size_t i = 0; i < total; ++i) rig.services().events().logEvent("e" + std::to_string(i));
  // The cap counts the batch in flight as well as the events behind it.
  EXPECT_EQ(rig.services().analytics().pending("app"), AnalyticsRecorder::kMaxPending);
  // Five events are dropped here, but the log gets one line and not five.
  EXPECT_EQ(linesContaining("dropping the oldest").size(), 1u);

  rig.seconds(AnalyticsRecorder::kRetryAfterSec + 1);
  std::vector<std::string> expected;
  // The batch in flight is kept, so the oldest events that can go are the five right behind it,
  // from index kBatchSize to kBatchSize + 4. Those before and after are expected in their original
  // order.
  for (size_t i = 0; i < total; ++i)
    if (i < AnalyticsRecorder::kBatchSize || i >= AnalyticsRecorder::kBatchSize + over)
      expected.push_back("e" + std::to_string(i));
  EXPECT_EQ(collector.names("app"), expected);
  // Every event stays in the local record.
  EXPECT_EQ(fileLines(rig).size(), total);
}

TEST(DriverEvents, AnswersWhatWasSentSinceTheLastQuery) {
  LoggerRig rig;
  rig.startEvents();
  rig.logger->LogProBonuses(2);
  reportLevelEvent(*rig.engine, "level_start", 4);
  auto answer = servicesDriverCommand(*rig.engine, {"events"});
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, Json::parse(R"({"events":[
      {"service":"app","name":"pro_bonuses","value":2.0,"params":null},
      {"service":"levels","name":"level_start","value":null,"params":{"level_number":"4"}}]})"));
  // The first query emptied the feed, so asking again at once gives an empty list.
  EXPECT_EQ(*servicesDriverCommand(*rig.engine, {"events"}), Json::parse(R"({"events":[]})"));
  // An unknown word gives no answer at all, while a known command with a missing argument, as in
  // the next line, answers with an error.
  EXPECT_FALSE(servicesDriverCommand(*rig.engine, {"eventz"}));
  EXPECT_TRUE(servicesDriverCommand(*rig.engine, {"ads", "show"})->contains("error"));
}

}  // namespace
}  // namespace qm
