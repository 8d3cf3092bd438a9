// The store across processes: the folder lock, and saved values surviving a kill -9 mid-save.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

#include "platform/log.h"
#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

using test::TempDir;

// Runs fn in a child process that reports a text through a pipe; returns that text.
std::string inChild(const std::function<std::string()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setLogToStderr(false);
    std::string answer = fn();
    ssize_t written = write(fds[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST(StoreProcesses, SecondProcessIsRefusedWhileTheFirstHoldsTheFolder) {
  TempDir dir;
  std::string error;
  auto store = Store::open(dir.path, &error);
  ASSERT_TRUE(store) << error;
  auto tryOpen = [&] {
    std::string childError;
    auto other = Store::open(dir.path, &childError);
    return other ? std::string("opened") : "refused: " + childError;
  };
  std::string answer = inChild(tryOpen);
  EXPECT_EQ(answer.rfind("refused: ", 0), 0u) << answer;
  EXPECT_NE(answer.find("in use by another running copy"), std::string::npos) << answer;
  store.reset();
  EXPECT_EQ(inChild(tryOpen), "opened");
}

std::string integrityCheck(const std::string& dbPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string why = sqlite3_errmsg(db);
    sqlite3_close(db);
    return "cannot open: " + why;
  }
  std::string result;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

// A child writes and saves in a loop and reports each saved counter; it is killed at a random point
// of its loop. The file must open, pass the integrity check with a connection of its own (before
// the store could move anything aside), and hold at least the last reported save, whole.
TEST(StoreProcesses, KillDuringSavesLosesNothingThatWasSaved) {
  std::mt19937 rng(20261223);
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      setLogToStderr(false);
      auto store = Store::open(dir.path, nullptr);
      if (!store) _exit(3);
      for (int i = 1;; ++i) {
        store->setInt("counter", i);
        store->setString("counterText", std::to_string(i));
        store->setString("filler" + std::to_string(i % 64), std::string(200 + i % 700, static_cast<char>('a' + i % 26)));
        if (i % 5 == 0) store->deleteKey("filler" + std::to_string((i + 32) % 64));
        if (store->save() && write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(fds[1]);
    int reportsBeforeKill = std::uniform_int_distribution<int>(1, 60)(rng);
    int lastSaved = 0;
    for (int got = 0, v = 0; got < reportsBeforeKill && read(fds[0], &v, sizeof v) == sizeof v; ++got) lastSaved = v;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int v = 0; read(fds[0], &v, sizeof v) == sizeof v;) lastSaved = v;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    ASSERT_GT(lastSaved, 0);

    EXPECT_EQ(integrityCheck(dir.file("progress.db")), "ok");
    clearLogLines();
    std::string error;
    auto store = Store::open(dir.path, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(takeLogLines().empty());
    int counter = store->getInt("counter", 0);
    EXPECT_GE(counter, lastSaved);
    EXPECT_EQ(store->getString("counterText", ""), std::to_string(counter));  // one save is all or nothing
  }
}

}  // namespace
}  // namespace qm
