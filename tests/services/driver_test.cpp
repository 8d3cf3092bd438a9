// The services through the game's script driver: the local advert card and `events`.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/json.h"
#include "services_test_support.h"

namespace qm {
namespace {

#ifdef QM_GAME_BIN
// Runs the real game binary without a window on a written script and compares its JSON answers,
// one for each output line. The config, script and data lie in a temporary folder, so a run starts
// with no earlier state. If the process cannot be started the list stays empty, and the count
// check in the test catches it.
std::vector<Json> runScript(const test::TempDir& dir, const std::string& config, const std::string& script) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the game reads it.
  std::ofstream(dir.path + "/config.json") << config;
  std::ofstream(dir.path + "/script.qms") << script;
  std::string cmd = std::string(QM_GAME_BIN) + " --headless --script " + dir.path + "/script.qms --data-dir " +
                    dir.path + "/data --assets " + dir.path + "/assets --config " + dir.path + "/config.json";
  std::vector<Json> answers;
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return answers;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) answers.push_back(Json::parse(line));
  pclose(out);
  return answers;
}

TEST(ServicesDriver, LocalAdvertCardCountsDownAndTheEventsQueryAnswers) {
  test::TempDir dir;
  auto answers = runScript(dir, R"({"adProvider":"local"})",
                           "start\n"
                           "ads show true   # nothing loaded yet\n"
                           "wait 1.1\n"
                           "ads show true\n"
                           "get Countdown\n"
                           "inspect AdsController\n"
                           "wait 5.1\n"
                           "inspect AdsController\n"
                           "events\n"
                           "quit\n");
  // Only the two shows, the get, the two inspects and the events query print an answer; start,
  // wait and quit print none.
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers[0], (Json{{"shown", false}}));
  // The wait of 1.1 seconds covers a whole load, counted from the early show that began it again.
  EXPECT_EQ(answers[1], (Json{{"shown", true}}));
  EXPECT_EQ(answers[2]["text"], "5");
  EXPECT_EQ(answers[2]["active"], true);
  EXPECT_EQ(answers[3]["showing"], true);
  EXPECT_EQ(answers[4]["showing"], false);
  EXPECT_EQ(answers[4]["advertsCreated"], 3) << "one at start, one for the early show, one after the advert";
  // The start-up reports the app's activation; the advert itself reports nothing.
  EXPECT_EQ(answers[5], (Json{{"events", Json::array({Json{{"service", "app"}, {"name", "app_activation"}, {"value", nullptr}, {"params", nullptr}}})}}));
}
#endif

}  // namespace
}  // namespace qm
