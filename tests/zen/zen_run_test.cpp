// The classic mode through a pipe: the zen panel, a new shape, play all, six solved pictures with the
// bonus window after the fifth, pause and sound off, checked at each step and in the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/menu/game_fixture.h"
#include "tests/menu/tour_runner.h"

namespace qm {
namespace {

TEST(ClassicRun, MenuToZenPanelToSixPicturesToPauseWithSoundOff) {
  test::TempFolder shots("classic-run");
  test::TempFolder data("classic-run-data");
  std::ofstream(data.path() + "/settings.json") << R"({"contentServer": "http://127.0.0.1:9/"})";
  test::TourRun run = test::playTour(QM_BIN, QM_RUN,
                                     {"--assets", QM_ASSETS_SMALL, "--data-dir", data.path() + "/game", "--config",
                                      data.path() + "/settings.json"},
                                     shots.path());
  for (const Json& a : run.answers) EXPECT_FALSE(a.contains("error")) << a.dump();
  EXPECT_EQ(run.exitCode, 0) << run.errorText.substr(0, 2000);
  EXPECT_EQ(run.placements, 6);

  std::vector<int> counters;
  for (const Json& a : run.answers)
    if (a.value("field", "") == "adCounter") counters.push_back(a["value"].get<int>());
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 0, 1})) << "the bonus window comes after the fifth";

  // The shape picked in the window is the one the pieces are cut with after Select.
  size_t at = test::findAnswer(run.answers, 0, [](const Json& j) { return j.value("class", "") == "ChangeShapeWindowHandler"; });
  ASSERT_LT(at, run.answers.size());
  const Json picked = run.answers[at]["currentChosenMaskTitle"];
  EXPECT_NE(picked, run.answers[at]["CurrentMask"]) << "the third shape is not the one in use before";
  at = test::findAnswer(run.answers, at, [](const Json& j) { return j.value("field", "") == "CurrentMask"; });
  ASSERT_LT(at, run.answers.size());
  EXPECT_EQ(run.answers[at]["value"]["title"], picked);
  at = test::findAnswer(run.answers, 0, [](const Json& j) { return j.value("name", "") == "BonusWindow"; });
  ASSERT_LT(at, run.answers.size());
  EXPECT_TRUE(run.answers[at]["active"].get<bool>());
  at = test::findAnswer(run.answers, 0, [](const Json& j) { return j.value("key", "") == "soundOn"; });
  ASSERT_LT(at, run.answers.size());
  EXPECT_EQ(run.answers[at]["value"], 0);
  for (const char* shot : {"01-zen-panel", "02-shape-window", "03-classic", "04-bonus", "05-pause", "06-sound-off"})
    EXPECT_TRUE(std::filesystem::exists(shots.path() + "/" + shot + ".png")) << shot;
}

}  // namespace
}  // namespace qm
