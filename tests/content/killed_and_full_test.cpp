// The game killed (-9) at random points of a first-launch sync, saves and downloads onto a full disk,
// and saves refused by a read-only progress file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <algorithm>

#include "content/level_files.h"
#include "content_test_support.h"
#include "platform/images.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// The driver on a script file ("-": lines sent with send()); stdout read line by line, so the test
// can kill it after k answers or act between commands.
struct DriverProcess {
  pid_t pid = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  DriverProcess(const std::string& script, const std::string& data, const std::string& config) {
    int pipeFds[2], inFds[2];
    if (::pipe(pipeFds) != 0 || ::pipe(inFds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(pipeFds[1], 1);
      ::dup2(inFds[0], 0);
      int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, 2);
      ::close(pipeFds[0]);
      ::close(inFds[1]);
      ::execl(QM_BIN, QM_BIN, "--headless", "--assets", QM_ASSETS_SMALL_DIR, "--data-dir", data.c_str(), "--config",
              config.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::close(inFds[0]);
    out = ::fdopen(pipeFds[0], "r");
    in = ::fdopen(inFds[1], "w");
  }
  bool readLine(std::string* line = nullptr) {
    char buf[4096];
    if (!out || !std::fgets(buf, sizeof buf, out)) return false;
    if (line) *line = buf;
    return true;
  }
  void send(const std::string& lines) {
    std::fputs(lines.c_str(), in);
    std::fflush(in);
  }
  void kill() {
    if (pid > 0) ::kill(pid, SIGKILL);
  }
  int wait() {
    int status = 0;
    if (in) std::fclose(in);
    in = nullptr;
    if (out) std::fclose(out);
    out = nullptr;
    if (pid > 0) ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  ~DriverProcess() {
    kill();
    wait();
  }
};

int storedLevel(const std::string& data) {
  std::string err;
  auto store = Store::open(data, &err);
  if (!store) return -1;
  return store->getInt(keys::lastDownloadedClassicLevelNumber, 50);
}

// Temp files that a process other than `pid` left.
int foreignTemps(const std::string& data, pid_t pid) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(data)) {
    std::string name = e.path().filename().string();
    if (name.rfind(".tmp-", 0) == 0 && name.find("-" + std::to_string(pid)) == std::string::npos) ++n;
  }
  return n;
}

TEST(DownloadKills, NoFileCountedThatDoesNotDecodeAndTheCounterNeverGoesBack) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "make check generates the small assets first";
  TempDir tmp("download-kills");
  TinyTree layout;
  layout.adventure = {51, 52, 53, 54, 55, 56, 57, 58, 59, 61, 62, 63};
  layout.hardcore = {6, 7};
  TreeNames names = writeTinyTree(tmp.sub("tree"), layout);
  ServerProcess server(tmp.sub("tree"));
  ASSERT_TRUE(server.ok()) << server.error();
  const std::string config = tmp.sub("settings.json");
  std::ofstream(config) << "{\"contentServer\":\"" << server.base() << "\"}";
  const std::string script = tmp.sub("sync.qms");
  {
    std::ofstream s(script);
    s << "start\n";
    for (int i = 0; i < 240; ++i) s << "frames 1\nstate currentZenLevel\n";
  }
  const std::string data = tmp.sub("data");
  // Kills per run of the suite; QM_DOWNLOAD_KILLS raises it for a soak.
  const char* env = std::getenv("QM_DOWNLOAD_KILLS");
  const int kills = env ? std::atoi(env) : 30;
  std::mt19937 random(11);
  int counted = 50, killsMidSync = 0;
  for (int k = 0; k < kills; ++k) {
    DriverProcess game(script, data, config);
    ASSERT_TRUE(game.readLine()) << "the driver did not answer";
    // Its start-up has run: what the last killed run left half-written is gone.
    EXPECT_EQ(foreignTemps(data, game.pid), 0) << "after kill " << k;
    const int answers = std::uniform_int_distribution<int>(0, 60)(random);
    bool finished = false;
    for (int i = 0; i < answers && !finished; ++i) finished = !game.readLine();
    game.kill();
    game.wait();
    if (!finished) ++killsMidSync;

    const int level = storedLevel(data);
    ASSERT_GE(level, counted) << "the counter went back after kill " << k;
    counted = level;
    // Every picture on the disk decodes, and every counted adventure level has its picture.
    for (const auto& e : fs::directory_iterator(data)) {
      std::string name = e.path().filename().string();
      if (name.rfind(".tmp-", 0) == 0 || name.find(".jpg") == std::string::npos) continue;
      std::string bytes = readFile(e.path().string());
      EXPECT_NE(decodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), nullptr) << name;
    }
    for (int n : layout.adventure) {
      if (n > level) continue;
      EXPECT_TRUE(fs::exists(data + "/" + adventureFileName(n))) << n << " counted, not on the disk";
    }
  }
  EXPECT_GT(killsMidSync, kills / 2) << "most kills should land inside the sync";

  // A run left alone completes the set and leaves no temp file.
  {
    DriverProcess game(script, data, config);
    while (game.readLine()) {
    }
    EXPECT_EQ(game.wait(), 0);
  }
  EXPECT_EQ(foreignTemps(data, 0), 0);
  for (const auto& n : names.all()) EXPECT_TRUE(fs::exists(data + "/" + n)) << n;
  EXPECT_EQ(storedLevel(data), 70);
}

// A small tmpfs, so the disk really fills; the test is skipped where it cannot be mounted.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, const std::string& size) : path_(path) {
    fs::create_directories(path);
    mounted_ = std::system(("mount -t tmpfs -o size=" + size + " tmpfs " + path + " 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) (void)std::system(("umount " + path_ + " 2>/dev/null").c_str());
  }
  bool mounted() const { return mounted_; }
  bool resize(const std::string& size) {
    return std::system(("mount -o remount,size=" + size + " " + path_ + " 2>/dev/null").c_str()) == 0;
  }
  // Writes a filler file until the disk refuses more.
  void fill() {
    std::ofstream f(path_ + "/filler", std::ios::binary);
    std::string block(64 * 1024, 'f');
    while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
    }
  }
  void unfill() { fs::remove(path_ + "/filler"); }

 private:
  std::string path_;
  bool mounted_ = false;
};

#define REQUIRE_SMALL_DISK(disk)                                                                        \
  if (!(disk).mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): full-disk test skipped"

// Coins set to 9 while saving is refused: the driver says the value is kept in memory, and the
// notice is up with the reason.
void expectRefusedSaveShown(DriverProcess& game, const std::string& reason) {
  game.send("store set coinsCount int 9\nframes 2\ninspect SaveFailureNotice\nget SaveFailureText\n");
  std::string line;
  ASSERT_TRUE(game.readLine(&line));
  EXPECT_NE(line.find("could not save"), std::string::npos) << line;
  ASSERT_TRUE(game.readLine(&line));
  Json notice = parseJson(line).value_or(Json());
  EXPECT_EQ(notice["shown"], true) << line;
  EXPECT_EQ(notice["visible"], true);
  EXPECT_EQ(notice["failing"], true);
  ASSERT_TRUE(game.readLine(&line));
  EXPECT_NE(line.find(reason), std::string::npos) << line;
}

// Once the cause is gone the notice retries on its own; no command of the game saves meanwhile.
void expectRetrySaves(DriverProcess& game) {
  game.send("wait 6\ninspect SaveFailureNotice\nquit\n");
  std::string line;
  ASSERT_TRUE(game.readLine(&line));
  EXPECT_EQ(parseJson(line).value_or(Json())["failing"], false) << line;
  game.wait();
}

void expectStoredCoins(const std::string& data, int coins) {
  std::string err;
  auto store = Store::open(data, &err);
  ASSERT_TRUE(store) << err;
  EXPECT_EQ(store->getInt("coinsCount", 0), coins);
}

TEST(FullDisk, SavesThatFailAreShownRetriedAndNothingSavedIsLost) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "make check generates the small assets first";
  TempDir tmp("full-disk-saves");
  SmallDisk disk(tmp.sub("disk"), "4m");
  REQUIRE_SMALL_DISK(disk);
  const std::string data = tmp.sub("disk") + "/data";
  const std::string config = tmp.sub("settings.json");
  std::ofstream(config) << "{\"contentServer\":\"http://127.0.0.1:9/\"}";
  {
    DriverProcess game("-", data, config);
    game.send("network offline\nstart\nwait 0.2\nstore set coinsCount int 7\nstore get coinsCount int\n");
    std::string line;
    ASSERT_TRUE(game.readLine(&line));  // the game is running and 7 is saved
    disk.fill();
    ASSERT_NO_FATAL_FAILURE(expectRefusedSaveShown(game, "storage is full"));
    disk.unfill();
    ASSERT_NO_FATAL_FAILURE(expectRetrySaves(game));
  }
  expectStoredCoins(data, 9);
}

TEST(FullDisk, DownloadsOntoAFullDiskKeepOnlyWholeFilesAndFinishLater) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "make check generates the small assets first";
  TempDir tmp("full-disk-downloads");
  SmallDisk disk(tmp.sub("disk"), "1m");
  REQUIRE_SMALL_DISK(disk);
  TinyTree layout;
  layout.adventure = {51, 52, 53, 54, 55, 56, 57, 58, 59};
  layout.fileBytes = 60 * 1024;
  TreeNames names = writeTinyTree(tmp.sub("tree"), layout);
  ServerProcess server(tmp.sub("tree"));
  ASSERT_TRUE(server.ok()) << server.error();
  const std::string data = tmp.sub("disk") + "/data";
  int counted = 0;
  {
    Launch launch(data, QM_ASSETS_SMALL_DIR, server.base());
    clearLogLines();
    launch.start();
    ASSERT_TRUE(launch.runUntil([&] { return launch.settled(); }, 60)) << "hung on a full disk";
    auto lines = takeLogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.find("No space left") != std::string::npos; }))
        << "the full disk is logged";
    counted = launch.store().getInt(keys::lastDownloadedClassicLevelNumber, 50);
  }
  size_t kept = 0;
  for (const auto& e : fs::directory_iterator(data)) {
    std::string name = e.path().filename().string();
    EXPECT_NE(name.rfind(".tmp-", 0), 0u) << "left-over temp file " << name;
    if (name.find(".jpg") == std::string::npos) continue;
    ++kept;
    EXPECT_EQ(readFile(e.path().string()), readFile(tmp.sub("tree") + "/files/" + name)) << name << " is not whole";
  }
  EXPECT_LT(kept, names.all().size()) << "the disk was meant to fill";
  for (int n : layout.adventure) {
    if (n > counted) continue;
    EXPECT_TRUE(fs::exists(data + "/" + adventureFileName(n))) << n << " counted, not on the disk";
  }

  ASSERT_TRUE(disk.resize("16m"));
  Launch later(data, QM_ASSETS_SMALL_DIR, server.base());
  later.start();
  ASSERT_TRUE(later.runUntil([&] { return later.settled(); }, 60));
  for (const auto& n : names.all()) EXPECT_TRUE(fs::exists(data + "/" + n)) << n;
  EXPECT_EQ(later.store().getInt(keys::lastDownloadedClassicLevelNumber, 0), 60) << "pro level 6 ends the list";
}

// Root writes through file modes, but not through a read-only mount: progress.db is bound read-only
// onto itself while its folder stays writable. The test is skipped where it cannot be mounted.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : path_(path) {
    mounted_ = std::system(("mount --bind " + path + " " + path + " 2>/dev/null").c_str()) == 0;
    if (mounted_ && std::system(("mount -o remount,ro,bind " + path + " 2>/dev/null").c_str()) != 0) release();
  }
  ~ReadOnlyFile() { release(); }
  bool mounted() const { return mounted_; }
  void release() {
    // Lazily: the game may hold the file open through the mount; what opens it next sees the file.
    if (mounted_) (void)std::system(("umount -l " + path_ + " 2>/dev/null").c_str());
    mounted_ = false;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST(ReadOnlyStore, SavesRefusedByAReadOnlyProgressFileAreShownRetriedAndKeptOnceWritable) {
  if (!fs::is_directory(QM_ASSETS_SMALL_DIR)) GTEST_SKIP() << "make check generates the small assets first";
  TempDir tmp("read-only-store");
  const std::string data = tmp.sub("data");
  const std::string config = tmp.sub("settings.json");
  std::ofstream(config) << "{\"contentServer\":\"http://127.0.0.1:9/\"}";
  std::string line;
  {
    DriverProcess game("-", data, config);
    game.send("network offline\nstart\nwait 0.2\nstore set coinsCount int 7\nstore set starsCount int 3\nquit\n");
    game.wait();
  }
  ReadOnlyFile readOnly(data + "/progress.db");
  if (!readOnly.mounted()) GTEST_SKIP() << "cannot bind a read-only file here (needs mount rights)";
  {
    DriverProcess game("-", data, config);
    game.send("network offline\nstart\nwait 0.2\nstore get coinsCount int\n");
    ASSERT_TRUE(game.readLine(&line));
    EXPECT_EQ(parseJson(line).value_or(Json())["value"], 7) << "what was saved before is read: " << line;
    ASSERT_NO_FATAL_FAILURE(expectRefusedSaveShown(game, "The progress file is read-only."));
    // The file becomes writable again while the game runs.
    readOnly.release();
    ASSERT_NO_FATAL_FAILURE(expectRetrySaves(game));
  }
  expectStoredCoins(data, 9);
  auto store = Store::open(data, nullptr);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("starsCount", 0), 3) << "what was saved before the file turned read-only stays";
}

}  // namespace
