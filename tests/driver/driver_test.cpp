// The script driver from outside: a golden transcript, persistence across runs, one writer per folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver_run.h"
#include "platform/json.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields no lines rather than an error, so callers see it as a wrong
// line count.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

TEST(Driver, GoldenTranscriptLineByLine) {
  std::ifstream in(std::string(QM_TEST_DIR) + "/golden.qms");
  std::stringstream ss;
  ss << in.rdbuf();
  auto expected = readLines(std::string(QM_TEST_DIR) + "/golden.expected");
  DriverRun a = runDriver(ss.str());
  // Has to be an ASSERT: the loop below indexes a.lines by the expected count and would run past
  // the end of a shorter transcript.
  ASSERT_EQ(a.lines.size(), expected.size()) << a.err;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(a.lines[i], expected[i]) << "line " << i + 1;
  EXPECT_NE(a.exitCode, 0) << "a failing command makes the run exit non-zero";
  DriverRun b = runDriver(ss.str());
  EXPECT_EQ(a.lines, b.lines) << "same script, same seed, same answers";
  // Painting every frame, as the window does, changes nothing a script can see.
  DriverRun painted = runDriver(ss.str(), "--draw-frames");
  EXPECT_EQ(painted.lines, a.lines) << painted.err;
}

TEST(Driver, CleanRunExitsZero) {
  // quit ends the script before its last command. A lookup of a missing element would add an error
  // and a non-zero exit, so code 0 and a single answer show that it was not reached; start and
  // wait print nothing.
  DriverRun r = runDriver("state fastModeOn\nstart\nwait 0.1\nquit\nget NoSuchElement\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], R"({"field":"fastModeOn","value":true})");
}

TEST(Driver, SavedValueIsReadByTheNextRunOnTheSameFolder) {
  auto data = fs::temp_directory_path() / ("qm-driver-data-" + std::to_string(::getpid()));
  // The first run starts on a folder that does not exist yet, and nothing left by an earlier
  // process with the same id can stand in for the saved value.
  fs::remove_all(data);
  DriverRun w = runDriver("store set coinsCount int 77\n", "--data-dir " + data.string());
  EXPECT_EQ(w.exitCode, 0) << w.err;
  DriverRun r = runDriver("store get coinsCount int\n", "--data-dir " + data.string());
  ASSERT_EQ(r.lines.size(), 1u) << r.err;
  EXPECT_EQ(r.lines[0], R"({"key":"coinsCount","value":77})");
  fs::remove_all(data);
}

TEST(Driver, SecondProcessOnTheSameFolderStopsAtOnce) {
  auto data = fs::temp_directory_path() / ("qm-driver-lock-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  // The first run holds the folder while it waits for its standard input.
  std::string cmd = std::string(QM_BIN) + " --headless --assets " + QM_ASSETS + " --data-dir " + data.string() +
                    " --script -";
  // Write mode makes this pipe the driver's standard input. It stays open until pclose, so the
  // first process keeps running, and keeps its lock, while the second one starts.
  FILE* first = ::popen(cmd.c_str(), "w");
  ASSERT_NE(first, nullptr);
  std::fputs("store set coinsCount int 1\n", first);
  // Without the flush the command would sit in this process's buffer and the first driver would
  // have nothing to read yet.
  std::fflush(first);
  // Give the first process its lock: poll for its store file rather than sleeping blindly.
  for (int i = 0; i < 200 && !fs::exists(data / "progress.db"); ++i) ::usleep(10000);
  ::usleep(100000);
  DriverRun second = runDriver("store get coinsCount int\n", "--data-dir " + data.string());
  ::pclose(first);
  EXPECT_NE(second.exitCode, 0);
  // The refusal is looked for on standard output, which is what lines holds; runDriver keeps
  // standard error apart in err.
  ASSERT_FALSE(second.lines.empty());
  EXPECT_NE(second.lines[0].find("in use"), std::string::npos) << second.lines[0];
  fs::remove_all(data);
}

}  // namespace

TEST(Driver, ElementsListsWhatIsShownAndTypeRefusesAnythingButAField) {
  DriverRun r = runDriver("store set onboardingProgress int 1\nstart\nwait 1\nelements\ntype LevelsButton 12\nkey space\n");
  // Only the last three of the six commands answer: the element list, then one refusal each for
  // type and key.
  ASSERT_EQ(r.lines.size(), 3u) << r.err;
  auto list = qm::parseJson(r.lines[0]);
  ASSERT_TRUE(list && list->contains("elements")) << r.lines[0];
  bool sawButton = false, sawHidden = false;
  for (const auto& e : (*list)["elements"]) {
    if (e["name"] == "LevelsButton") {
      sawButton = true;
      EXPECT_EQ(e["kind"], "image");
      EXPECT_TRUE(e["taps"].get<bool>());
      ASSERT_EQ(e["rect"].size(), 4u);
      EXPECT_GT(e["rect"][2].get<double>(), 0);
    }
    if (e["name"] == "AdventureLevelsWindow") sawHidden = true;
  }
  EXPECT_TRUE(sawButton);
  EXPECT_FALSE(sawHidden) << "a closed window is not on screen";
  EXPECT_NE(r.lines[1].find("not a text field"), std::string::npos) << r.lines[1];
  EXPECT_NE(r.lines[2].find("enter, backspace or escape"), std::string::npos) << r.lines[2];
}
