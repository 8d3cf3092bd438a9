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

Json answer(const std::string& line) { return qm::parseJson(line).value_or(Json()); }

TEST(DriverFailures, AStoreThatCannotOpenEndsTheRunWithOneErrorLine) {
  struct Case {
    const char* what;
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
  const std::string big(3 << 20, 'b');
  // ulimit -f counts 512-byte blocks: 1 MB, so start-up fits and the big value does not.
  DriverRun r = runDriver("start\nwait 0.2\nstore set coinsCount int 5\nstore set big string " + big +
                              "\nframes 2\ninspect SaveFailureNotice\nget SaveFailureText\nquit\n",
                          "--data-dir " + (tmp.path / "data").string(), "ulimit -f 2048; exec ");
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.exitCode, 128 + SIGXFSZ) << "killed by the file-size limit";
  ASSERT_GE(r.lines.size(), 2u) << r.err;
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
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const fs::path config = tmp.path / "settings.json";
  std::ofstream(config) << "{\"codeWords\":{\"a\":" << deep << "}}";
  DriverRun r = runDriver("state set currentZenLevel " + deep + "\nstart\nstate currentZenLevel\n",
                          "--config " + config.string());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_NE(r.lines[0].find("nested deeper than"), std::string::npos) << r.lines[0].substr(0, 200);
  EXPECT_EQ(answer(r.lines[1])["field"], "currentZenLevel") << "the run goes on";
}

TEST(DriverFailures, TempFilesOfKilledWritesAreRemovedAtStartUp) {
  TempFolder tmp("driver-temps");
  const fs::path data = tmp.path / "data";
  fs::create_directories(data);
  for (const char* n : {".tmp-051_adventureLevel.jpg-4242", ".tmp-007_lootbox_thumb.jpg-17"})
    std::ofstream(data / n) << "half";
  std::ofstream(data / "051_adventureLevel_thumb.jpg") << "kept";
  DriverRun r = runDriver("start\nquit\n", "--data-dir " + data.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(data / ".tmp-051_adventureLevel.jpg-4242"));
  EXPECT_FALSE(fs::exists(data / ".tmp-007_lootbox_thumb.jpg-17"));
  EXPECT_TRUE(fs::exists(data / "051_adventureLevel_thumb.jpg"));
}

}  // namespace
