// The tour from a first launch to the first pro level's results, played by the driver with the small
// assets and no content server, checked at its key points and for a screenshot of every screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/menu/game_fixture.h"
#include "tests/menu/tour_runner.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::findAnswer;

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  unsigned char h[24] = {};
  f.read(reinterpret_cast<char*>(h), 24);
  auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  return {be(16), be(20)};
}

TEST(Tour, FirstLaunchToTheFirstProLevelsResults) {
  test::TempFolder shots("tour");
  test::TempFolder data("tour-data");
  // An address where nothing listens: the levels must all come from the package.
  std::ofstream(data.path() + "/settings.json") << R"({"contentServer": "http://127.0.0.1:9/"})";
  test::TourRun run = test::playTour(QM_BIN, QM_TOUR,
                                     {"--assets", QM_ASSETS_SMALL, "--data-dir", data.path() + "/game", "--config",
                                      data.path() + "/settings.json"},
                                     shots.path());
  for (const Json& a : run.answers) EXPECT_FALSE(a.contains("error")) << a.dump();
  EXPECT_EQ(run.exitCode, 0) << run.errorText.substr(0, 2000);
  // The tutorial, levels 2 to 11 and ten pro turns, each placed from the live game.
  EXPECT_EQ(run.placements, 1 + 10 + 10);

  const auto& A = run.answers;
  auto stored = [](const char* key, int value) {
    return [=](const Json& j) { return j.value("key", "") == key && j.contains("value") && j["value"] == value; };
  };
  size_t at = findAnswer(A, 0, stored("onboardingProgress", 1));
  ASSERT_LT(at, A.size()) << "the tutorial was not finished";
  at = findAnswer(A, at, stored("currentAdventureLevel", 2));
  ASSERT_LT(at, A.size());
  at = findAnswer(A, at, [](const Json& j) {
    return j.value("class", "") == "OnboardingsHandler" && j.value("opened", "") == "onboarding" &&
           j.value("OnboardingCompletedWindow", false);
  });
  ASSERT_LT(at, A.size()) << "no tutorial-finished window on the menu";
  at = findAnswer(A, at, [](const Json& j) {
    return j.value("class", "") == "MainCanvasHandler" && j.value("lastAction", "") == "ShowLockedLabel";
  });
  ASSERT_LT(at, A.size()) << "the locked pro button did not play the locked label";
  at = findAnswer(A, at, stored("unlockedHardcoreLevelsNumber", 1));
  ASSERT_LT(at, A.size()) << "level 10 did not unlock pro level 1";
  at = findAnswer(A, at, [](const Json& j) {
    return j.value("class", "") == "OnboardingsHandler" && j.value("opened", "") == "promode";
  });
  ASSERT_LT(at, A.size()) << "no pro mode introduction on the menu";
  at = findAnswer(A, at, [](const Json& j) { return j.value("field", "") == "CurrentMode" && j["value"] == "Hardcore"; });
  ASSERT_LT(at, A.size());
  at = findAnswer(A, at, stored("currentAdventureLevel", 12));
  ASSERT_LT(at, A.size()) << "level 11 was not played";
  at = findAnswer(A, at, [](const Json& j) {
    return j.value("class", "") == "OnboardingsHandler" && j.value("ProModeUnlockedWindow", false);
  });
  ASSERT_LT(at, A.size()) << "the pro list did not show the unlocked window first";
  at = findAnswer(A, at, [](const Json& j) { return j.value("key", "") == "isShowProUnlocked" && j["value"] == false; });
  ASSERT_LT(at, A.size());
  at = findAnswer(A, at, [](const Json& j) {
    return j.value("class", "") == "HardcoreLevelCompleted" && j.value("resultText", "") == "10";
  });
  ASSERT_LT(at, A.size()) << "pro level 1 did not end in its results with ten turns";
  at = findAnswer(A, at, [](const Json& j) {
    return j.value("key", "") == "hardcoreStarsCountLevel1" && j["value"].is_number() && j["value"].get<int>() >= 1;
  });
  EXPECT_LT(at, A.size()) << "no stars stored for pro level 1";

  // One screenshot per screenshot line, each a full frame.
  std::set<std::string> expected;
  std::ifstream tour(QM_TOUR);
  for (std::string l; std::getline(tour, l);)
    if (l.rfind("screenshot @SHOTS@/", 0) == 0) expected.insert(l.substr(19));
  EXPECT_GE(expected.size(), 18u);
  for (const auto& name : expected) {
    fs::path p = fs::path(shots.path()) / name;
    ASSERT_TRUE(fs::exists(p)) << name;
    EXPECT_EQ(pngSize(p), (std::pair<int, int>{1080, 2340})) << name;
  }
}

}  // namespace
}  // namespace qm
