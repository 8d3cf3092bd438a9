// The push service against the REST peer process: reminder posts, deletions, the credential, the
// local scheduler, the permission dialog, the device id and PushInitialize.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <thread>

#include "platform/log.h"
#include "platform/services/push_service.h"
#include "platform/services/send_after.h"
#include "services/push_initialize.h"
#include "services/push_reminders.h"
#include "services_test_support.h"

namespace qm {
namespace {

using namespace std::chrono_literals;
using test::FakeScreen;
using test::Rig;
using Clock = std::chrono::system_clock;

// Runs the push service on a headless engine and checks what leaves over HTTP, what stays in its
// local schedule and what it logs. Most cases build a PushRig, start the service, make a request
// and then step frames, because answers arrive on a later frame and not inside the call. Tests
// that need a server read back what a child process recorded; the rest use an address that need
// not answer. The log buffer is shared by the whole process, so a test that counts lines clears it
// first. A second rig on the same directory stands for a later run of the game.
constexpr const char* kKey = "qm-REST-key-5c0f9e2b7a";
// The space and the ampersand must be escaped in a query; a bare ampersand would end the app_id
// value after "quillmoor test".
constexpr const char* kAppId = "quillmoor test&app";  // needs encoding in a query

Settings pushSettings(const std::string& restAddress) {
  Settings s;
  s.pushAppId = kAppId;
  s.pushRestAddress = restAddress;
  s.pushRestKey = kKey;
  return s;
}

// A fixed time zone (three hours east unless told), without relying on the machine's zone files.
struct FixedZone {
  // POSIX zone strings count hours west of Greenwich as positive, so "QMT-3" lies three hours east
  // and prints as GMT+03:00.
  explicit FixedZone(const char* posixZone = "QMT-3") {
    const char* old = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    if (old) saved = old;
    // Kept apart from the text so that a variable that was set but empty is restored as empty and
    // not removed.
    had = old != nullptr;
    setenv("TZ", posixZone, 1);
    // Makes the C library reread TZ; without it local time conversions could go on using the
    // previous zone.
    tzset();
  }
  // Runs also when a failed ASSERT returns early from the test, so the zone does not leak into the
  // next one.
  ~FixedZone() {
    if (had)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string saved;
  bool had = false;
};

struct PushRig : Rig {
  // An empty dir gives the rig its own temporary store, deleted with it; a given dir is reused and
  // left in place, which lets a test reopen the same store.
  explicit PushRig(const std::string& rest, const std::string& dir = {}) : Rig(pushSettings(rest), dir) {}
  PushService& push() { return services().push(); }
  // Kept out of the constructor so that tests can look at the service before it starts, or set its
  // clock and notifier first.
  void start() { push().start(kAppId, [](const std::string&) {}); }
};

// Copies the matching lines and leaves the log as it is, so one test can search it several times.
std::vector<std::string> linesContaining(const std::string& needle) {
  std::vector<std::string> out;
  for (auto& l : peekLogLines())
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

TEST(SendAfter, WrittenAsDateTimeWithGmtOffsetAndReadBack) {
  struct Case {
    LocalDateTime t;
    const char* text;
    const char* utc;  // the same moment at Greenwich
  };
  // With the local zone at Greenwich, sendAfterText below writes the parsed moment in UTC, which
  // makes it comparable with the utc column.
  FixedZone zone("UTC0");
  // The last number is the offset in minutes. With 180, 12:00:30 becomes 09:00:30 at Greenwich;
  // with -330, 23:59:59 on 31 December 1999 moves five and a half hours on, to 05:29:59 in the
  // next year.
  for (const Case& c : {Case{{2024, 5, 2, 12, 0, 30, 180}, "2024-05-02 12:00:30 GMT+03:00", "2024-05-02 09:00:30 GMT+00:00"},
                        Case{{1999, 12, 31, 23, 59, 59, -330}, "1999-12-31 23:59:59 GMT-05:30", "2000-01-01 05:29:59 GMT+00:00"},
                        Case{{2024, 1, 1, 0, 0, 0, 0}, "2024-01-01 00:00:00 GMT+00:00", "2024-01-01 00:00:00 GMT+00:00"}}) {
    EXPECT_EQ(formatSendAfter(c.t), c.text);
    auto back = parseSendAfter(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(sendAfterText(*back), c.utc);
  }
  // In turn: empty text, a day February lacks, a T as separator, hour 24, a one-digit offset hour,
  // UTC in place of GMT, and a trailing space.
  for (const char* bad : {"", "2024-02-30 12:00:00 GMT+00:00", "2024-05-02T12:00:30 GMT+03:00",
                          "2024-05-02 24:00:00 GMT+00:00", "2024-05-02 12:00:30 GMT+3:00", "2024-05-02 12:00:30 UTC+03:00",
                          "2024-05-02 12:00:30 GMT+03:00 "})
    EXPECT_FALSE(parseSendAfter(bad)) << bad;
}

TEST(SendAfter, LocalTimeCarriesTheZoneOffset) {
  FixedZone zone;
  auto moment = *parseSendAfter("2024-05-02 09:00:30 GMT+00:00");
  EXPECT_EQ(sendAfterText(moment), "2024-05-02 12:00:30 GMT+03:00");
}

#ifdef QM_REST_PEER_BIN

class PushWithPeer : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one gets its own peer process
  // with an empty record.
  test::RestPeerProcess peer;
};

TEST_F(PushWithPeer, ReminderCarriesTheFourKeysAndTheQuotedSendAfter) {
  FixedZone zone;
  PushRig rig(peer.base);
  rig.start();
  std::string user = rig.push().userId();
  // A day ahead, so the request is still waiting in the local schedule when it is examined at the
  // end.
  std::string sendAfter = sendAfterText(Clock::now() + 24h);
  EXPECT_TRUE(std::regex_match(sendAfter, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} GMT\+03:00)")));
  clearLogLines();
  std::string id;
  postReminder(rig.push(), reminderRequest(user, sendAfter), [&](const std::string& got) { id = got; });
  // Each frame first waits for requests in flight and then steps the engine, whose hook polls the
  // web client; that is how the id reaches the callback without a sleep here.
  rig.frames(2);
  ASSERT_FALSE(id.empty());

  Json record = peer.recorded();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0]["method"], "POST");
  EXPECT_EQ(record[0]["path"], "/api/v1/notifications");
  Json body = Json::parse(record[0]["body"].get<std::string>());
  // Comparing the whole object catches an extra key as well as a missing one. The inner pairs
  // become objects, while the single user in braces becomes a list of one.
  EXPECT_EQ(body, (Json{{"app_id", kAppId},
                        {"headings", {{"en", "A daily gift is already waiting for you!"}}},
                        {"contents", {{"en", "Let's see what you got! \xF0\x9F\x8E\x81 \xF0\x9F\x91\x80"}}},
                        {"include_player_ids", {user}},
                        {"send_after", sendAfter}}));
  EXPECT_EQ(record[0]["headers"]["Authorization"], std::string("Basic ") + kKey);
  EXPECT_NE(record[0]["headers"]["Content-Type"].get<std::string>().find("application/json"), std::string::npos);

  auto posted = linesContaining("Notification posted successful!");
  ASSERT_EQ(posted.size(), 1u);
  const std::string prefix =
      "Notification posted successful! Delayed by about 30 secounds to give you time to press the home button to see a "
      "notification vs an in-app alert.\n";
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test; what follows the prefix must then parse as JSON.
  ASSERT_EQ(posted[0].rfind(prefix, 0), 0u);
  EXPECT_EQ(Json::parse(posted[0].substr(prefix.size()))["id"], id);

  auto kept = rig.push().scheduled();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].id, id);
  // Compared with the parsed text and not with the original moment, since the text holds whole
  // seconds and drops the fraction.
  EXPECT_EQ(kept[0].due, *parseSendAfter(sendAfter));
  EXPECT_EQ(kept[0].title, kReminderHeading);
}

TEST_F(PushWithPeer, DeleteGoesToTheNotificationPathWithTheAppId) {
  PushRig rig(peer.base);
  rig.start();
  std::string id;
  postReminder(rig.push(), reminderRequest(rig.push().userId(), sendAfterText(Clock::now() + 1h)),
               [&](const std::string& got) { id = got; });
  rig.frames(2);
  ASSERT_FALSE(id.empty());
  clearLogLines();
  rig.push().deleteNotification(id);
  // Checked before another frame runs: the local entry goes at once, without waiting for the
  // server's answer.
  EXPECT_TRUE(rig.push().scheduled().empty());
  rig.frames(2);

  Json record = peer.recorded();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[1]["method"], "DELETE");
  EXPECT_EQ(record[1]["path"], "/api/v1/notifications/" + id);
  // The app id's space travels as %20 and its ampersand as %26.
  EXPECT_EQ(record[1]["query"], "app_id=quillmoor%20test%26app");
  EXPECT_EQ(record[1]["headers"]["Authorization"], std::string("Basic ") + kKey);
  // The peer found the notification under that app id, so nothing failed.
  EXPECT_TRUE(linesContaining("failed to delete").empty());

  // An id that would leave the notifications path never goes out.
  rig.push().deleteNotification("../../recorded?x=");
  rig.frames(1);
  // Still the post and the delete from before, so the refused id caused no third request.
  EXPECT_EQ(peer.recorded().size(), 2u);
  EXPECT_EQ(linesContaining("refused to delete").size(), 1u);
}

TEST_F(PushWithPeer, CredentialGoesOnlyInTheHeaderAndNeverReachesALogLine) {
  // A server that echoes the request's headers in its error answer.
  httplib::Server echo;
  echo.Post("/api/v1/notifications", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 400;
    res.set_content(Json{{"errors", {"bad request"}}, {"youSent", req.get_header_value("Authorization")}}.dump(),
                    "application/json");
  });
  int echoPort = echo.bind_to_any_port("127.0.0.1");
  std::thread echoThread([&] { echo.listen_after_bind(); });
  // The accept loop runs on another thread; waiting for it here keeps the later stop from coming
  // before the loop has begun.
  test::waitUntilRunning(echo);

  // Cleared once for all three rigs, because the counts and the search for the key below cover
  // their combined output.
  clearLogLines();
  std::vector<Json> failures;
  auto noteFailure = [&](const Json& f) { failures.push_back(f); };
  {
    PushRig rig(peer.base);
    rig.start();
    std::string id;
    postReminder(rig.push(), reminderRequest(rig.push().userId(), sendAfterText(Clock::now() + 1h)),
                 [&](const std::string& got) { id = got; });
    // Refused by the peer: no recipient.
    Json noRecipient = reminderRequest(rig.push().userId(), sendAfterText(Clock::now()));
    // Without a recipient the peer answers with an error, which gives the first of the three
    // logged post failures.
    noRecipient.erase("include_player_ids");
    postReminder(rig.push(), noRecipient);
    rig.frames(2);
    ASSERT_FALSE(id.empty());
    rig.push().deleteNotification(id);
    // An id the peer does not know gives the first of the two logged delete failures.
    rig.push().deleteNotification("no-such-notification");
    rig.frames(2);
  }
  {
    PushRig echoRig("http://127.0.0.1:" + std::to_string(echoPort) + "/");
    echoRig.start();
    // Posted directly with its own failure callback, so that the error body can be inspected; the
    // next line takes the same refusal through postReminder, which logs it.
    echoRig.push().postNotification(reminderRequest("u", sendAfterText(Clock::now())), nullptr, noteFailure);
    postReminder(echoRig.push(), reminderRequest("u", sendAfterText(Clock::now())));
    echoRig.frames(2);
  }
  // The loop has to be stopped before the join, which would otherwise wait forever. It also frees
  // the port for the rig that needs a dead address.
  echo.stop();
  echoThread.join();
  {
    PushRig deadRig("http://127.0.0.1:" + std::to_string(echoPort) + "/");  // nobody listens any more
    deadRig.start();
    postReminder(deadRig.push(), reminderRequest("u", sendAfterText(Clock::now())));
    deadRig.push().deleteNotification("abc");
    deadRig.frames(2);
  }

  // Every path was taken ...
  auto postFailures = linesContaining("Notification failed to post:\n");
  // One from the missing recipient, one from the echoing server and one from the dead port. The
  // direct post reports to its callback and adds no such line.
  ASSERT_EQ(postFailures.size(), 3u);
  // The JSON begins after the first line break. An unreachable server must also yield an object
  // with errors, although it sent no body.
  for (auto& l : postFailures) EXPECT_TRUE(Json::parse(l.substr(l.find('\n') + 1)).contains("errors")) << l;
  ASSERT_EQ(linesContaining("Notification failed to delete:\n").size(), 2u);
  ASSERT_EQ(failures.size(), 1u);
  // The server sent the full header back, so the key has to be removed from the answer before the
  // callback sees it.
  EXPECT_EQ(failures[0]["youSent"], "Basic [redacted]");
  // ... and no line carries the key.
  ASSERT_FALSE(peekLogLines().empty());
  for (auto& line : peekLogLines()) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  // It did travel, in the header only.
  Json record = peer.recorded();
  // Two posts, one of them refused, and two deletes; requests to the other addresses never reach
  // this peer.
  ASSERT_EQ(record.size(), 4u);
  for (auto& r : record) {
    EXPECT_EQ(r["headers"]["Authorization"], std::string("Basic ") + kKey);
    EXPECT_EQ(r["path"].get<std::string>().find(kKey), std::string::npos);
    EXPECT_EQ(r["query"].get<std::string>().find(kKey), std::string::npos);
    EXPECT_EQ(r["body"].get<std::string>().find(kKey), std::string::npos);
  }
}

TEST_F(PushWithPeer, UnreadableSendAfterFailsWithoutPosting) {
  PushRig rig(peer.base);
  rig.start();
  std::vector<Json> failures;
  rig.push().postNotification(reminderRequest("u", "tomorrow at noon"), nullptr,
                              [&](const Json& f) { failures.push_back(f); });
  // A text that cannot be parsed is rejected locally, yet the caller still hears of it only after
  // the call has returned.
  EXPECT_TRUE(failures.empty()) << "the answer comes on a later frame";
  rig.frames(1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].contains("errors"));
  EXPECT_TRUE(peer.recorded().empty());
}

// A notifier that records what it was asked to show.
struct Shown {
  std::vector<std::string> titles;
  std::vector<std::function<void()>> openers;
  PushService::Notifier notifier() {
    // The function holds a pointer to this object, so a Shown must outlive the service it is given
    // to. Returning true reports success although nothing is displayed.
    return [this](const std::string& title, const std::string&, std::function<void()> onOpened, std::string*) {
      titles.push_back(title);
      openers.push_back(std::move(onOpened));
      return true;
    };
  }
};

TEST_F(PushWithPeer, SchedulerShowsARequestWhenDueAndSubscribedAndKeepsItAcrossRestarts) {
  // Declared before both rigs so that the directory outlasts them and the second one finds the
  // first one's data.
  test::TempDir dir;
  auto base = Clock::now();
  // The clock functions read this variable by reference, so assigning to it moves the service's
  // time without waiting.
  auto now = base;
  Shown shown;
  {
    PushRig rig(peer.base, dir.path);
    rig.start();
    rig.push().setClock([&] { return now; });
    // Writes the permission straight into the store, which skips the dialog and carries over to
    // the second rig.
    rig.store->setInt(PushService::kPermissionKey, 1);
    postReminder(rig.push(), reminderRequest(rig.push().userId(), sendAfterText(base + 1h)));
    rig.frames(2);
    ASSERT_EQ(rig.push().scheduled().size(), 1u);
  }
  // A new run on the same progress store finds the request.
  PushRig rig(peer.base, dir.path);
  rig.push().setClock([&] { return now; });
  rig.push().setNotifier(shown.notifier());
  rig.start();
  ASSERT_EQ(rig.push().scheduled().size(), 1u);
  now = base + 59min;
  rig.seconds(2);
  EXPECT_TRUE(shown.titles.empty());
  // One second past the hour leaves no doubt that the request is due, as its written time was cut
  // to whole seconds.
  now = base + 1h + 1s;
  // 1.1 seconds make 66 frames at 60 a second, just over one second of engine time.
  rig.seconds(1.1);
  EXPECT_EQ(shown.titles, (std::vector<std::string>{kReminderHeading}));
  EXPECT_TRUE(rig.push().scheduled().empty());
  rig.seconds(2);
  EXPECT_EQ(shown.titles.size(), 1u) << "shown once";

  // With the subscription switched off a due request is not shown.
  rig.push().setSubscription(false);
  postReminder(rig.push(), reminderRequest(rig.push().userId(), sendAfterText(now - 1s)));
  rig.seconds(2);
  EXPECT_EQ(shown.titles.size(), 1u);
  // A due request that may not be shown is dropped, so switching the subscription on later would
  // not bring it up.
  EXPECT_TRUE(rig.push().scheduled().empty());
}

TEST_F(PushWithPeer, WithoutANotificationDaemonOneLogLineAndNothingFails) {
  // No session bus to reach, whatever the machine running the test has.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillmoor-test-bus", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  PushRig rig(peer.base);
  rig.start();
  rig.store->setInt(PushService::kPermissionKey, 1);
  clearLogLines();
  // Both requests are already due, and together they may produce only one line about the missing
  // daemon.
  for (int i = 0; i < 2; ++i)
    postReminder(rig.push(), reminderRequest(rig.push().userId(), sendAfterText(Clock::now() - 1s)));
  rig.seconds(2);
  EXPECT_TRUE(rig.push().scheduled().empty());
  EXPECT_EQ(linesContaining("Desktop notifications are not available").size(), 1u);
  // A request arriving after that first failure must be cleared as well, and without a second
  // line.
  postReminder(rig.push(), reminderRequest(rig.push().userId(), sendAfterText(Clock::now() - 1s)));
  rig.seconds(2);
  EXPECT_EQ(linesContaining("Desktop notifications are not available").size(), 1u);
}

#endif  // QM_REST_PEER_BIN

TEST(PushService, PermissionDialogAsksOnceAndEachCallerHearsOnce) {
  for (auto [button, accepted] : {std::pair{"AllowButton", true}, std::pair{"DenyButton", false}}) {
    test::TempDir dir;
    {
      PushRig rig("http://127.0.0.1:9/", dir.path);
      rig.start();
      std::vector<bool> first, second;
      rig.push().promptForPermission([&](bool a) { first.push_back(a); });
      // The second caller asks while the first is still unanswered; both must share one dialog and
      // each get the answer.
      rig.push().promptForPermission([&](bool a) { second.push_back(a); });
      rig.frames(1);
      int dialogs = 0;
      // The comparison counts as 1 for a match, so a duplicate dialog would show up as 2.
      rig.engine->forEachLiveElement([&](Element& e) { dialogs += e.name() == "PushPermissionDialog"; });
      EXPECT_EQ(dialogs, 1);
      EXPECT_TRUE(first.empty());
      rig.tap(button);
      EXPECT_EQ(rig.engine->tryFind("PushPermissionDialog"), nullptr);
      rig.frames(3);
      EXPECT_EQ(first, std::vector<bool>{accepted});
      EXPECT_EQ(second, std::vector<bool>{accepted});
    }
    // Decided once: a later run answers without asking.
    PushRig rig("http://127.0.0.1:9/", dir.path);
    // The first rig has ended with its block, so this one reads the decision from the reopened
    // store.
    rig.start();
    std::vector<bool> later;
    rig.push().promptForPermission([&](bool a) { later.push_back(a); });
    EXPECT_EQ(rig.engine->tryFind("PushPermissionDialog"), nullptr);
    // Even a stored decision is delivered on a later frame, so callers can rely on never being
    // called back from inside their own call.
    EXPECT_TRUE(later.empty());
    rig.frames(1);
    EXPECT_EQ(later, std::vector<bool>{accepted});
  }
}

TEST(PushService, DeviceUserIdIsStableForAStoreAndDiffersBetweenStores) {
  test::TempDir dir;
  std::string first;
  {
    PushRig rig("", dir.path);
    EXPECT_EQ(rig.push().userId(), "") << "no id before the service starts";
    rig.start();
    first = rig.push().userId();
  }
  // The shape of a random UUID: the third group starts with version digit 4 and the fourth with 8,
  // 9, a or b.
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << first;
  PushRig again("", dir.path);
  again.start();
  EXPECT_EQ(again.push().userId(), first);
  // No directory is passed, so this rig has a fresh store and must create its own id.
  PushRig other("");
  other.start();
  EXPECT_NE(other.push().userId(), first);
}

TEST(PushService, RequestsBeforeStartFailOnALaterFrame) {
  PushRig rig("http://127.0.0.1:9/");
  std::vector<Json> failures;
  rig.push().postNotification(reminderRequest("u", sendAfterText(Clock::now())), nullptr,
                              [&](const Json& f) { failures.push_back(f); });
  EXPECT_TRUE(failures.empty());
  rig.frames(1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].contains("errors"));
  // The request was turned down before reaching the web client, so the failure does not depend on
  // any server.
  EXPECT_EQ(rig.http.inFlight(), 0u);
}

TEST(PushInitializeTest, StartsThePushServiceOnceAndRestartsTheDailyButtonWhenANotificationOpens) {
  // A plain Rig, because starting the service is the component's own job here.
  Rig rig(pushSettings("http://127.0.0.1:9/"));
  auto& init = rig.add<PushInitialize>("PushInitialize");
  EXPECT_FALSE(init.isInitialized);
  rig.frames(1);
  EXPECT_TRUE(init.isInitialized);
  EXPECT_TRUE(rig.services().push().started());
  EXPECT_EQ(rig.services().push().appId(), kAppId);
  EXPECT_FALSE(rig.services().push().permission()) << "no automatic permission prompt";
  EXPECT_EQ(rig.engine->tryFind("PushPermissionDialog"), nullptr);

  // A second instance has to remove its own element within a frame and leave the first as the one
  // that find returns.
  rig.add<PushInitialize>("PushInitialize2");
  rig.frames(1);
  EXPECT_EQ(rig.engine->tryFind("PushInitialize2"), nullptr);
  EXPECT_EQ(PushInitialize::find(*rig.engine), &init);

  int restarts = 0;
  // Replaces the real restart with a counter, and checks that the component handed over is the one
  // with the daily button's class name.
  init.restartDailyButton = [&](Component& button) {
    EXPECT_STREQ(button.className(), PushInitialize::kDailyButton);
    ++restarts;
  };
  // Without the main menu's button nothing happens.
  rig.services().push().notificationOpened("n1");
  rig.frames(1);
  EXPECT_EQ(restarts, 0);
  rig.add<FakeScreen>("DailyButton", PushInitialize::kDailyButton);
  // The same id as before: the earlier opening, which found no button, must not stop this one from
  // being handled.
  rig.services().push().notificationOpened("n1");
  EXPECT_EQ(restarts, 0) << "handled on the next frame, not inside the desktop's callback";
  rig.frames(1);
  EXPECT_EQ(restarts, 1);
}

}  // namespace
}  // namespace qm
