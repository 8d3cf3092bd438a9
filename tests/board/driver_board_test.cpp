// The classic screen through the script driver, as a player would play it: season 1 solved up to
// level 6, the piece dragged home, the coins stored.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json.h"
#include "test_support.h"

using namespace qm;

namespace {

// Runs the driver program on a script and collects the JSON objects it prints, in the order the
// script asked for them, so the test can address answers by index. A first run reports where the
// piece lies and where it belongs; the test writes those coordinates into a second script that
// repeats the same opening commands and then drags the piece. If the process can't be started the
// list comes back empty, which the size checks catch.
std::vector<Json> runDriver(const std::string& script) {
  std::string dir = qm::testing::scratchDir("driver");
  std::string path = dir + "/run.qms";
  std::ofstream(path) << script;
  std::string cmd = std::string(QM_DRIVER) + " --headless --assets " + QM_ASSETS_SMALL + " --script " + path + " 2>&1";
  std::vector<Json> answers;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return answers;
  std::array<char, 65536> buf{};
  std::string out;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  pclose(p);
  std::istringstream lines(out);
  std::string line;
  // Standard error is merged into the output, so log lines can stand among the answers; the brace
  // test drops them.
  while (std::getline(lines, line))
    if (!line.empty() && line[0] == '{') answers.push_back(Json::parse(line));
  std::filesystem::remove_all(dir);
  return answers;
}

bool haveDriverAndAssets() {
  return std::string(QM_DRIVER).size() > 0 && std::filesystem::exists(std::string(QM_ASSETS_SMALL) + "/Season1");
}

}  // namespace

TEST(DriverBoard, SeasonOnePicturesPlayAndAPlacedPieceEarnsCoins) {
  if (!haveDriverAndAssets()) GTEST_SKIP() << "needs the driver and the small assets (make check builds both)";
  auto first = runDriver(
      "store set season1CurrentLevel int 6\n"
      "scene GameScreen\nframes 2\n"
      "inspect ZenTexturesLoader\ninspect PieceImageLoader\nget Mask\n");
  ASSERT_EQ(first.size(), 3u);
  auto names = first[0]["imagesFilenames"];
  // Level 6 is the frontier, so levels 1 to 5 count as solved, with five pictures each: 25 names.
  EXPECT_EQ(names.size(), 25u);
  for (auto& n : names) EXPECT_EQ(n.get<std::string>().substr(0, 3), "*s1");
  EXPECT_EQ(first[0]["currentIndex"], 1);
  EXPECT_TRUE(first[1]["gameOn"].get<bool>());
  float tx = first[1]["truePosition"][0], ty = first[1]["truePosition"][1];
  float px = first[2]["x"], py = first[2]["y"];
  EXPECT_GT(tx, 0);
  EXPECT_LT(tx, 1080);
  EXPECT_GT(ty, 0);
  EXPECT_LT(ty, 2340);

  // The same seed lays the board out the same way, so a second run can drag the piece home.
  std::ostringstream s;
  // The drop lands 60 off on both axes, so the success below also shows that a near miss counts as
  // placed.
  s << "store set season1CurrentLevel int 6\nscene GameScreen\nframes 2\n"
    << "press " << px << " " << py << "\nmove " << tx + 60 << " " << ty - 60 << "\nwait 0.5\n"
    << "release " << tx + 60 << " " << ty - 60 << "\n"
    << "inspect PieceMoverDragScript\ninspect PieceImageLoader\nwait 0.5\ninspect PieceImageLoader\nget ScoreText\n"
    << "store get coinsCount int\nvibrations\n";
  auto second = runDriver(s.str());
  ASSERT_EQ(second.size(), 6u) << second.back().dump();
  EXPECT_TRUE(second[0]["isSuccess"].get<bool>());
  EXPECT_FALSE(second[0]["dragging"].get<bool>());
  float timer = second[1]["timer"];
  EXPECT_NEAR(timer, 0.55, 0.05);
  EXPECT_EQ(second[1]["currentBonusSum"], 0) << "the prize comes with the praise label, after the glide";
  EXPECT_TRUE(second[3]["active"].get<bool>());
  int coins = second[4]["value"];
  EXPECT_GT(coins, 100);
  // This answer was taken half a second after the one still showing 0, and the stored coins must
  // match its sum.
  EXPECT_EQ(second[2]["currentBonusSum"], coins);
  EXPECT_EQ(second[5]["vibrations"], Json::array({"pop"}));
}
