// The driver under failures from outside: an unusable store, a file-size limit, hostile arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "driver_run.h"
#include "platform/json.h"

namespace {

using qm::Json;

// mkdtemp creates the folder and writes its unique name over the X's, which is why it is given a
// writable string. The destructor passes an error_code so that a failed removal does not throw out
// of it.
struct TempFolder {
  fs::path path;
  explicit TempFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("qm-" + tag + "-XXXXXX")).string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A line that is not JSON becomes a default Json, so the caller's check fails instead of an empty
// optional being read.
Json answer(const std::string& line) { return qm::parseJson(line).value_or(Json()); }

TEST(DriverFailures, AStoreThatCannotOpenEndsTheRunWithOneErrorLine) {
  struct Case {
    const char* what;
    // The data path does not exist when this is called; each case puts its own obstacle there.
    // lockFd stays -1 unless a lock has to be held through the run.
    std::function<void(const fs::path& data, int* lockFd)> prepare;
  };
  const Case cases[] = {
      {"progress.db is a folder", [](const fs::path& d, int*) { fs::create_directories(d / "progress.db"); }},
      {"progress.lock is a folder", [](const fs::path& d, int*) { fs::create_directories(d / "progress.lock"); }},
      {"the data folder is a file", [](const fs::path& d, int*) { std::ofstream(d) << "x"; }},
      {"another copy holds the folder",
       [](const fs::path& d, int* fd) {
         fs::create_directories(d);
         *fd = ::open((d / "progress.lock").c_str(), O_RDWR | O_CREAT, 0644);
         // flock ties the lock to the open file, so it is held until the descriptor is closed.
         // LOCK_NB makes a lock already taken fail at once instead of hanging the test.
         ASSERT_EQ(::flock(*fd, LOCK_EX | LOCK_NB), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp("driver-store");
    const fs::path data = tmp.path / "data";
    int lockFd = -1;
    c.prepare(data, &lockFd);
    DriverRun r = runDriver("start\nstate currentZenLevel\nwait 1\nstore get coinsCount int\ntap PlayButton\n",
                            "--data-dir " + data.string());
    // Closed only after the run: closing gives up the lock, and the driver would then find the
    // folder free.
    if (lockFd >= 0) ::close(lockFd);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.lines.size(), 1u) << "the error is the run's last word";
    Json a = answer(r.lines[0]);
    ASSERT_TRUE(a.contains("error")) << r.lines[0];
    EXPECT_NE(a["error"].get<std::string>().find("progress store"), std::string::npos) << r.lines[0];
  }
}

TEST(DriverFailures, AFileSizeLimitIsAWriteErrorThePlayerIsToldAbout) {
  TempFolder tmp("driver-fsize");
  // 3,145,728 bytes, three times the limit of 2048 * 512 = 1,048,576 set below.
  const std::string big(3 << 20, 'b');
  // ulimit -f counts 512-byte blocks: 1 MB, so start-up fits and the big value does not.
  DriverRun r = runDriver("start\nwait 0.2\nstore set coinsCount int 5\nstore set big string " + big +
                              "\nframes 2\ninspect SaveFailureNotice\nget SaveFailureText\nquit\n",
                          "--data-dir " + (tmp.path / "data").string(), "ulimit -f 2048; exec ");
  // Writing past the limit raises SIGXFSZ, which by default kills the process. With exec the
  // driver takes the shell's place, so such a death would show in signal; 128 plus the number is
  // how a shell reports it as an exit code.
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.exitCode, 128 + SIGXFSZ) << "killed by the file-size limit";
  ASSERT_GE(r.lines.size(), 2u) << r.err;
  // Counted from the end, since earlier commands may print answers of their own: inspect is second
  // to last and get is last.
  Json notice = answer(r.lines[r.lines.size() - 2]);
  EXPECT_EQ(notice["shown"], true) << r.lines[r.lines.size() - 2];
  EXPECT_EQ(notice["visible"], true);
  Json text = answer(r.lines.back());
  EXPECT_NE(text["text"].get<std::string>().find("storage is full"), std::string::npos) << r.lines.back();
  // What was saved before the limit was met is still there.
  DriverRun later = runDriver("store get coinsCount int\n", "--data-dir " + (tmp.path / "data").string());
  ASSERT_EQ(later.lines.size(), 1u);
  EXPECT_EQ(answer(later.lines[0])["value"], 5);
}

TEST(DriverFailures, DeepJsonIsRefusedWithoutRecursingOverIt) {
  TempFolder tmp("driver-deep");
  // Code that recurses once per bracket could exhaust the stack at 100000 levels. The same text
  // goes in twice, through the settings file and through a command.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const fs::path config = tmp.path / "settings.json";
  std::ofstream(config) << "{\"codeWords\":{\"a\":" << deep << "}}";
  DriverRun r = runDriver("state set currentZenLevel " + deep + "\nstart\nstate currentZenLevel\n",
                          "--config " + config.string());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 1);
  // One line refuses the state set and one answers the state; neither the settings file nor start
  // adds another.
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_NE(r.lines[0].find("nested deeper than"), std::string::npos) << r.lines[0].substr(0, 200);
  EXPECT_EQ(answer(r.lines[1])["field"], "currentZenLevel") << "the run goes on";
}

TEST(DriverFailures, TempFilesOfKilledWritesAreRemovedAtStartUp) {
  TempFolder tmp("driver-temps");
  const fs::path data = tmp.path / "data";
  fs::create_directories(data);
  // Both names start with .tmp- and end in a number; the ordinary thumbnail written below lacks
  // that form and has to survive.
  for (const char* n : {".tmp-051_adventureLevel.jpg-4242", ".tmp-007_lootbox_thumb.jpg-17"})
    std::ofstream(data / n) << "half";
  std::ofstream(data / "051_adventureLevel_thumb.jpg") << "kept";
  DriverRun r = runDriver("start\nquit\n", "--data-dir " + data.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(data / ".tmp-051_adventureLevel.jpg-4242"));
  EXPECT_FALSE(fs::exists(data / ".tmp-007_lootbox_thumb.jpg-17"));
  EXPECT_TRUE(fs::exists(data / "051_adventureLevel_thumb.jpg"));
}

TEST(DriverFailures, NumbersThatAreNotFiniteOrInRangeAreRefusedNamingTheArgument) {
  // Each expected text is only the start of the message. 1e300 fits a double but not a float and
  // is refused like inf, and an unknown command of 5000 characters is quoted by its first 200 and
  // an ellipsis.
  const std::pair<std::string, std::string> cases[] = {
      {"wait abc", "wait: SECONDS must be a number from 0 to 600, got \"abc\""},
      {"wait 1e5", "wait: SECONDS must be a number from 0 to 600"},
      {"wait nan", "wait: SECONDS must be"},
      {"wait -1", "wait: SECONDS must be"},
      {"frames 1e8", "frames: N must be a whole number from 0 to 36000"},
      {"frames -5", "frames: N must be a whole number"},
      {"frames 2.5", "frames: N must be a whole number"},
      {"seed -1", "seed: N must be a whole number from 0 to 18446744073709551615"},
      {"drag 1 1 2 2 1e7", "drag: SECONDS must be a number from 0 to 600"},
      {"drag 1 inf 2 2 1", "drag: Y1 must be a number"},
      {"press 1e300 5", "press: X must be a number"},
      {"screen 0 5", "screen: W must be a whole number from 1 to 16384"},
      {"reference-width -3", "reference-width: N must be a number"},
      {std::string(5000, 'z'), "unknown command: " + std::string(200, 'z') + "\u2026"},
  };
  std::string script;
  for (auto& [line, _] : cases) script += line + "\n";
  script += "frames 3\nstate fastModeOn\n";
  DriverRun r = runDriver(script);
  EXPECT_EQ(r.exitCode, 1);
  // Fourteen refusals and the final state make 15 lines; frames 3 prints nothing.
  ASSERT_EQ(r.lines.size(), std::size(cases) + 1) << r.err;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].first.substr(0, 40));
    Json a = answer(r.lines[i]);
    ASSERT_TRUE(a.contains("error")) << r.lines[i];
    // rfind from position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(a["error"].get<std::string>().rfind(cases[i].second, 0), 0u) << r.lines[i].substr(0, 300);
  }
  EXPECT_EQ(answer(r.lines.back())["field"], "fastModeOn") << "the run goes on after refused numbers";
}

}  // namespace
