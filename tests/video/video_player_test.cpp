// The video player over real decoding of generated files: first frame, frame clock and looping,
// files it must refuse, and the check a downloaded video gets before it is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/video_check.h"
#include "platform/video_codec.h"
#include "platform/video_player.h"
#include "tests/video/video_fixture.h"
#include "tools/artgen/video.h"

using namespace qm;
using namespace qm::test;

namespace {

// Not a multiple of 8 or 16: the pixel converter's vector loops must not write past a row.
constexpr int kSide = 60;
constexpr int kFrames = 12;

struct PlayerTest : ::testing::Test {
  ScratchDir dir{"video-player"};
  HeadlessEngine game{dir.path()};
  VideoPlayer& player = game.root().addChild("Surface").addComponent<VideoPlayer>();
  artgen::RgbImage picture = blockPicture(kSide * 2, kSide * 2);

  void SetUp() override {
    setLogToStderr(false);
    clearLogLines();
  }
  void playFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeFile(dir.file(name), bytes);
    player.url = dir.file(name);
    player.prepare();
    player.play();
  }
  // Which of the file's frames the texture shows: the one it differs from least (the coding is lossy).
  int closestFrame() const {
    int best = -1;
    double bestDiff = 1e9;
    for (int k = 0; k < kFrames; ++k) {
      double d = meanDifference(*player.texture(), artgen::panFrame(picture, kSide, kSide, k, kFrames));
      if (d < bestDiff) bestDiff = d, best = k;
    }
    return best;
  }
};

TEST_F(PlayerTest, FirstFrameIsTheEncodedOne) {
  playFile("pan.mp4", panVideo(kSide, kFrames));
  EXPECT_EQ(player.frame(), 0);
  game.frames(1);
  ASSERT_EQ(player.frame(), 1);
  EXPECT_TRUE(player.isPrepared());
  ASSERT_EQ(player.texture()->width, kSide);
  ASSERT_EQ(player.texture()->height, kSide);
  EXPECT_EQ(closestFrame(), 0);
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(PlayerTest, FramesFollowTheFrameTimeAndLoop) {
  playFile("pan.mp4", panVideo(kSide, kFrames));
  game.frames(1);
  const uint32_t versionAtFirst = player.texture()->version;
  // 30 frames a second on a 60 Hz loop: one video frame every second engine frame.
  game.frames(2);
  EXPECT_EQ(player.frame(), 2);
  EXPECT_EQ(player.texture()->version, versionAtFirst + 1);
  // Past the end of the file it starts over, counting on; the picture is the file's frame again.
  game.frames(2 * kFrames + 6);
  const int64_t shown = player.frame();
  EXPECT_GT(shown, kFrames);
  EXPECT_EQ(closestFrame(), static_cast<int>((shown - 1) % kFrames));
  // A paused clock holds the frame.
  game.engine.setTimeScale(0);
  game.frames(10);
  EXPECT_EQ(player.frame(), shown);
}

struct BrokenCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};

TEST_F(PlayerTest, UnplayableFilesKeepTheTextureAndLogOnce) {
  const std::vector<uint8_t> good = panVideo(kSide, kFrames);
  const std::vector<BrokenCase> cases = {
      {"truncated.mp4", [&](const std::string& p) { writeFile(p, {good.begin(), good.begin() + good.size() / 2}); }},
      {"picture.mp4", [&](const std::string& p) { writeFile(p, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}); }},
      {"page.mp4", [&](const std::string& p) {
         std::string html = "<html><body>502 Bad Gateway</body></html>";
         writeFile(p, {html.begin(), html.end()});
       }},
      {"empty.mp4", [&](const std::string& p) { writeFile(p, {}); }},
      {"wide.mp4", [&](const std::string& p) { writeFile(p, plainVideo(kMaxVideoSide + 16, 16, 2)); }},
      {"huge.mp4", [&](const std::string& p) {
         writeFile(p, good);
         std::filesystem::resize_file(p, static_cast<uintmax_t>(kMaxVideoFileBytes) + 1);  // sparse
       }},
      {"missing.mp4", [](const std::string&) {}},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(dir.file(c.name));
    player.url = dir.file(c.name);
    player.prepare();
    player.play();
    game.frames(20);
    EXPECT_EQ(player.frame(), 0);
    EXPECT_TRUE(player.failed());
    EXPECT_EQ(player.texture()->width, 1);
    std::vector<std::string> lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
  }
}

TEST(VideoCheck, OnlyWholeMp4FilesPass) {
  const std::vector<uint8_t> good = panVideo(kSide, 4);
  ASSERT_EQ(videoFileProblem(good.data(), good.size()), "");
  auto renamed = [&](const char* from, const char* to) {
    std::vector<uint8_t> b = good;
    for (size_t i = 0; i + 8 <= b.size(); ++i)
      if (std::equal(from, from + 4, b.begin() + i + 4)) {
        std::copy(to, to + 4, b.begin() + i + 4);
        break;
      }
    return b;
  };
  std::vector<uint8_t> padded = good;
  padded.push_back(0);
  std::vector<uint8_t> tinyBox = good;
  tinyBox[3] = 4;  // the first box claims fewer bytes than its own header
  tinyBox[0] = tinyBox[1] = tinyBox[2] = 0;
  std::string html = "<!DOCTYPE html><html><body>Not Found</body></html>";
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
      {"empty", {}},
      {"html page", {html.begin(), html.end()}},
      {"cut by a byte", {good.begin(), good.end() - 1}},
      {"cut in half", {good.begin(), good.begin() + good.size() / 2}},
      {"a byte too many", padded},
      {"box smaller than its header", tinyBox},
      {"no movie header", renamed("moov", "free")},
      {"no media data", renamed("mdat", "free")},
  };
  for (const auto& [what, bytes] : bad) EXPECT_NE(videoFileProblem(bytes.data(), bytes.size()), "") << what;
}

// A library this process has loaded, by its absolute path (a bare name is refused before the
// entry is looked for).
std::string loadedLibrary(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t at = line.find('/');
    if (at != std::string::npos && line.size() > name.size() &&
        line.compare(line.size() - name.size(), name.size(), name) == 0 && line[line.size() - name.size() - 1] == '/')
      return line.substr(at);
  }
  return {};
}

TEST(VideoCodecModule, LoadsTheBuiltModuleAndRefusesAnythingElse) {
  std::string error;
  const VideoCodecModule* module = loadVideoCodecModule(QM_VIDEO_CODEC_FILE, &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_NE(module->open, nullptr);
  ScratchDir dir{"video-module"};
  writeFile(dir.file("garbage.so"), {0x7F, 'E', 'L', 'F', 1, 2, 3});
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"missing", dir.file("none.so")},
      {"not a library", dir.file("garbage.so")},
      {"a library without the entry", loadedLibrary("libm.so.6")},
  };
  ASSERT_FALSE(refused.back().second.empty()) << "libm is not among this process's libraries";
  for (const auto& [what, path] : refused) {
    error.clear();
    EXPECT_EQ(loadVideoCodecModule(path, &error), nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  error.clear();
  loadVideoCodecModule(refused.back().second, &error);
  EXPECT_EQ(error, "not the module looked for") << "refused by its missing entry, not by its name";
}

// FFmpeg's libraries are the module's alone: the game does not link them at its start.
TEST(VideoCodecModule, TheGameDoesNotLinkFfmpeg) {
  std::string cmd = std::string("LD_TRACE_LOADED_OBJECTS=1 ") + QM_GAME_BIN + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string listed;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) listed.append(buf, n);
  ::pclose(p);
  ASSERT_NE(listed.find("libturbojpeg"), std::string::npos) << listed;  // the listing itself worked
  for (const char* lib : {"libavcodec", "libavformat", "libswscale", "libavutil"})
    EXPECT_EQ(listed.find(lib), std::string::npos) << lib;
}

TEST(VideoEncoder, SameFramesGiveTheSameBytes) {
  // The generator's trees are compared by content between runs.
  EXPECT_EQ(panVideo(kSide, 6), panVideo(kSide, 6));
}

}  // namespace
