// Quick drops through the script driver, in every mode: the drag's smoothing is finished at the
// release, so the piece is judged, and comes to rest, where the player saw it land.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "adventure_test_support.h"
#include "platform/json.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

Json parse(const std::string& line) {
  Json j = Json::parse(line, nullptr, false);
  return j.is_discarded() ? Json::object() : j;
}

struct Mode {
  const char* name;
  const char* controller;
  std::vector<std::string> open;  // the driver lines that open a level and wait until its piece rests
};

std::string num(float v) { return std::to_string(v); }

// The driver on the small assets, offline, past its start-up.
void launch(DriverProcess& d) {
  ASSERT_TRUE(d.ok());
  d.send("network offline");
  d.send("start");
  d.send("wait 0.5");
}

std::vector<std::string> driverArgs(const std::string& dataDir, const char* seed) {
  return {"--headless", "--script", "-", "--assets", QM_ASSETS_SMALL_DIR, "--data-dir", dataDir, "--seed", seed};
}

}  // namespace

// Level 2 with seed 102: the piece rests at (540, 1980) and a 0.4 s drag ends on its true place.
TEST(QuickDrop, AQuickDragOnAdventureLevelTwoSolvesIt) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated (make check does it)";
  TempDir dir("quick-drop");
  DriverProcess d(QM_BIN, driverArgs(dir.path(), "102"));
  launch(d);
  d.send("scene AdventureGameplayScreen");
  d.send("wait 1");
  Json before = parse(d.ask("inspect AdventurePieceImageLoader"));
  Json mask = parse(d.ask("get Mask"));
  ASSERT_TRUE(before["truePosition"].is_array());
  EXPECT_EQ(mask["x"], 540);
  EXPECT_EQ(mask["y"], 1980);
  const float tx = before["truePosition"][0], ty = before["truePosition"][1];
  d.send("drag 540 1980 " + num(tx) + " " + num(ty) + " 0.4");
  Json after = parse(d.ask("inspect AdventurePieceImageLoader"));
  EXPECT_TRUE(after["isSolved"].get<bool>()) << "true place " << before["truePosition"].dump();
  d.send("quit");
  EXPECT_EQ(d.finish(), 0);
}

TEST(QuickDrop, OnTheHomeSolvesAndBesideItRestsWhereReleasedInEveryMode) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "small assets are not generated (make check does it)";
  const Mode modes[] = {
      {"classic", "PieceImageLoader", {"store set season1CurrentLevel int 6", "scene GameScreen", "wait 0.2"}},
      {"adventure", "AdventurePieceImageLoader", {"scene AdventureGameplayScreen", "wait 1"}},
      {"pro", "HardcorePieceImageLoader", {"scene HardcoreGameplayScreen", "wait 5"}},
      {"tutorial", "OnboardingPieceImageLoader", {"scene OnboardingScreen", "wait 1.5"}},
  };
  // From a flick of a few frames to an unhurried drag.
  const double speeds[] = {0.05, 0.1, 0.2, 0.4};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    TempDir dir(std::string("quick-drop-") + m.name);
    DriverProcess d(QM_BIN, driverArgs(dir.path(), "5"));
    launch(d);
    for (double sec : speeds) {
      SCOPED_TRACE(sec);
      for (const auto& line : m.open) d.send(line);
      Json level = parse(d.ask(std::string("inspect ") + m.controller));
      Json mask = parse(d.ask("get Mask"));
      ASSERT_TRUE(level["truePosition"].is_array()) << level.dump();
      const float px = mask["x"], py = mask["y"];
      const float tx = level["truePosition"][0], ty = level["truePosition"][1];
      d.send("drag " + num(px) + " " + num(py) + " " + num(tx) + " " + num(ty) + " " + std::to_string(sec));
      EXPECT_TRUE(parse(d.ask("inspect PieceMoverDragScript"))["isSuccess"].get<bool>());

      // A miss: beside the home, towards the middle of the screen so no edge clamps it.
      for (const auto& line : m.open) d.send(line);
      level = parse(d.ask(std::string("inspect ") + m.controller));
      mask = parse(d.ask("get Mask"));
      const float hx = level["truePosition"][0], hy = level["truePosition"][1];
      const float mx = hx + (hx < 540 ? 250.f : -250.f), my = hy + (hy < 1170 ? 250.f : -250.f);
      d.send("drag " + num(mask["x"]) + " " + num(mask["y"]) + " " + num(mx) + " " + num(my) + " " + std::to_string(sec));
      EXPECT_FALSE(parse(d.ask("inspect PieceMoverDragScript"))["isSuccess"].get<bool>());
      d.send("wait 0.5");
      Json rest = parse(d.ask("get Mask"));
      EXPECT_NEAR(rest["x"].get<float>(), mx, 1.0f);
      EXPECT_NEAR(rest["y"].get<float>(), my, 1.0f);
    }
    d.send("quit");
    EXPECT_EQ(d.finish(), 0) << "no command failed";
  }
}
