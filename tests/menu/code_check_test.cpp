// Promotion codes against the real content server on loopback: the sample codes' actions, hostile
// codes arriving as one path segment (read back from the server's request log), and bad answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "menu/code_rules.h"
#include "platform/http/http_client.h"
#include "platform/url_text.h"
#include "state/store_keys.h"
#include "tests/menu/settings_test_support.h"
#include "tests/support/listening_process.h"

namespace qm {
namespace {

using test::codeResult;
using test::enterCode;
using test::GameRun;
using test::TempFolder;

// The content server with one log line per request in a file of its own.
struct Server {
  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // process gets its log path and is removed only after the process object is gone.
  TempFolder logDir{"code-server"};
  std::string logPath = logDir.path() + "/requests.log";
  test::ListeningProcess process;
  Server(const std::string& root, const std::string& faults = {})
      : process(args(root, faults), logDir.path() + "/requests.log") {}
  // Static because the constructor calls it while the members are still being initialised. An
  // empty `faults` leaves the option out altogether rather than passing an empty value.
  static std::vector<std::string> args(const std::string& root, const std::string& faults) {
    std::vector<std::string> a = {QM_CONTENT_SERVER_BIN, "--root", root, "--port", "0", "--verbose"};
    if (!faults.empty()) a.insert(a.end(), {"--faults", faults});
    return a;
  }
  // The targets of the code checks logged so far; the server logs after it answered, so this waits
  // (bounded) for `atLeast` of them.
  std::vector<std::string> checkTargets(size_t atLeast) const {
    std::vector<std::string> out;
    // At most 100 tries with 20 ms between them, about 2 s of waiting. When that runs out the
    // shorter list is returned, so callers must check its size themselves.
    for (int tries = 0; tries < 100; ++tries) {
      // Each try reads the whole log again from the top, so the targets of the previous try have
      // to go or they would be counted twice.
      out.clear();
      std::ifstream in(logPath);
      std::string line;
      while (std::getline(in, line)) {
        const std::string prefix = "GET /api/checkcode/";
        auto at = line.find(prefix);
        if (at == std::string::npos) continue;
        // Skips the four characters of "GET ", then cuts at the last space of the line. A raw
        // space inside a target would therefore stay in the result, where the segment check can
        // catch it.
        std::string rest = line.substr(at + 4);
        out.push_back(rest.substr(0, rest.rfind(' ')));
      }
      if (out.size() >= atLeast) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
  }
};

// A launch online against the server, downloads off, on the settings screen.
void openOnline(GameRun& run, const Server& server) {
  // ASSERT macros return from the function they stand in, which is why these helpers return void.
  ASSERT_TRUE(server.process.ok()) << server.process.error();
  run.prefs().setBool(keys::syncEnabled, false);
  // GameRun switches the network off in its constructor, so it has to be switched on again before
  // the settings screen opens.
  run.game().http().setOffline(false);
  std::string settings = test::kTestCodeWords;
  // Position 1 is just behind the opening brace, so the server address becomes the first member of
  // the JSON object. The trailing comma relies on the code words supplying at least one member
  // after it.
  settings.insert(1, "\"contentServer\": \"" + server.process.base() + "\", ");
  test::openSettings(run, settings);
}

// Runs up to 600 frames, 10 s of game time, and stops at the first frame with no check pending.
// The final assertion tells a finished check from one that ran out of frames.
void awaitCheck(GameRun& run) {
  auto* h = run.component<SettingsHandler>();
  for (int i = 0; i < 600 && h->isCheckingCode(); ++i) run.frames(1);
  ASSERT_FALSE(h->isCheckingCode());
}

void confirm(GameRun& run, const std::string& code) {
  enterCode(run, code);
  awaitCheck(run);
}

TEST(CodeCheck, SampleCodesActOnTheStore) {
  Server server(QM_SERVER_CONTENT_SMALL_DIR);
  GameRun run;
  openOnline(run, server);
  Prefs& p = run.prefs();
  // A start value other than zero tells setting from adding: adding would give 577.
  p.setInt(keys::coinsCount, 77);
  confirm(run, "coins@500");
  EXPECT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
  EXPECT_EQ(p.getInt(keys::coinsCount, 0), 500);  // set, not raised
  confirm(run, "Stars@30");
  EXPECT_EQ(p.getInt(keys::starsCount, 0), 30);
  // The two digits are season 2 and level 5, so the level is stored under season 2's key.
  confirm(run, "season@lvl25");
  EXPECT_EQ(p.getInt(keys::seasonCurrentLevel(2), 0), 5);
  // Filled in first so that the wipe has something to remove. The checks use hasKey because the
  // keys themselves must go, not just become empty or false.
  p.setStringArray(keys::unlockedSeasons, {"2"});
  p.setStringArray(keys::downloadedSeasons, {"2"});
  p.setBool(keys::seasonCompleted(1), true);
  confirm(run, "wipe@seasons");
  EXPECT_FALSE(p.hasKey(keys::unlockedSeasons));
  EXPECT_FALSE(p.hasKey(keys::downloadedSeasons));
  EXPECT_FALSE(p.hasKey(keys::seasonCompleted(1)));
  confirm(run, "reset@tutorial");
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(p.getInt(keys::onboardingProgress, -1), 0);
  confirm(run, "nobody@home");
  EXPECT_EQ(codeResult(run), SettingsHandler::kInvalidCode);
  EXPECT_FALSE(run.find("ProcessingWindow").activeSelf());
}

TEST(CodeCheck, SeasonLevelZeroReadsAsLevelOneAndUnknownActionsDoNothing) {
  TempFolder root("code-root");
  std::filesystem::create_directories(root.path() + "/files");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // server below starts.
  std::ofstream(root.path() + "/codes.json") << R"({
    "season@lvl20": [{"id": "1", "publicId": "season@lvl", "privateId": "setseasonlevel"}],
    "coins@x": [{"id": "2", "publicId": "coins@", "privateId": "givecoins"}],
    "odd@one": [{"id": "3", "publicId": "odd@", "privateId": "launchrockets"}]})";
  Server server(root.path());
  GameRun run;
  openOnline(run, server);
  confirm(run, "season@lvl20");
  EXPECT_EQ(run.prefs().getInt(keys::seasonCurrentLevel(2), 0), 1);
  run.prefs().setInt(keys::coinsCount, 42);
  confirm(run, "coins@x");  // no number after the public id: nothing set
  EXPECT_EQ(run.prefs().getInt(keys::coinsCount, 0), 42);
  // The server knows this code but the game has no action for its privateId, and the player is
  // still told that it was activated.
  confirm(run, "odd@one");
  EXPECT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
}

TEST(CodeCheck, HostileCodesReachTheServerAsOneSegment) {
  Server server(QM_SERVER_CONTENT_SMALL_DIR);
  GameRun run;
  openOnline(run, server);
  run.prefs().setInt(keys::coinsCount, 5);
  // Separators, dots both plain and already escaped, a space, control bytes, bytes that are not
  // UTF-8, a lone "@", and a code of exactly kMaxCodeLength characters.
  const std::vector<std::string> codes = {"a/b@",          "x?coins=1@",        "#frag@",   "%2e%2e@",
                                          "..@",           "../../files/x@",    "sp ace@",  std::string("ctl\x01\x7f@"),
                                          "\xff\xfe@",     "@",                 std::string(kMaxCodeLength - 1, 'q') + "@"};
  for (const std::string& code : codes) {
    confirm(run, code);
    EXPECT_EQ(codeResult(run), SettingsHandler::kInvalidCode) << loggableText(code);
  }
  confirm(run, std::string(kMaxCodeLength, 'q') + "@");  // too long: never sent
  auto targets = server.checkTargets(codes.size());
  // Must stop the test on a mismatch, since the loop indexes both lists together. They line up
  // because confirm waits for one answer before the next code is entered.
  ASSERT_EQ(targets.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    const std::string segment = targets[i].substr(std::string("/api/checkcode/").size());
    EXPECT_EQ(segment, encodePathSegment(lowerCode(codes[i]))) << loggableText(codes[i]);
    // Checked without relying on encodePathSegment: any of these characters left raw could end the
    // segment, start a query or fragment, or form a dot segment.
    EXPECT_EQ(segment.find_first_of("/?#. "), std::string::npos) << segment;
  }
  EXPECT_EQ(run.prefs().getInt(keys::coinsCount, 0), 5);
}

TEST(CodeCheck, FailedAndMalformedAnswersSayNetworkError) {
  for (const char* faults : {"badjson", "500"}) {
    SCOPED_TRACE(faults);
    Server server(QM_SERVER_CONTENT_SMALL_DIR, faults);
    GameRun run;
    openOnline(run, server);
    run.prefs().setInt(keys::coinsCount, 9);
    // Uses enterCode alone, because confirm would wait until the answer is in and the processing
    // window could no longer be seen open.
    enterCode(run, "coins@500");
    EXPECT_TRUE(run.find("ProcessingWindow").activeSelf());  // shown while the server is asked
    awaitCheck(run);
    EXPECT_EQ(codeResult(run), SettingsHandler::kNetworkError);
    EXPECT_EQ(run.prefs().getInt(keys::coinsCount, 0), 9);
    EXPECT_FALSE(run.find("ProcessingWindow").activeSelf());
  }
  GameRun offline;
  test::openSettings(offline);
  enterCode(offline, "coins@500");
  EXPECT_FALSE(offline.find("ProcessingWindow").activeSelf());  // offline: no processing window
  offline.frames(2);
  EXPECT_EQ(codeResult(offline), SettingsHandler::kNetworkError);
}

}  // namespace
}  // namespace qm
