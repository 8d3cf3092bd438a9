// A pro level played through the script driver over a pipe, as a program outside the game would:
// the inspected fields, ten drags home against the countdown, the results and their buttons.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/json.h"

using namespace qm;

namespace {

// One driver process; each query's answer is read as soon as it is written.
class DriverSession {
 public:
  // One pipe carries commands to the child's standard input, the other brings its output back. If
  // a pipe or the fork fails, ok() returns false, so test it before sending anything.
  explicit DriverSession(const std::string& dataDir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // The child drops the parent's ends; holding the write end of its own input would keep it
      // from ever seeing the end of that input.
      close(in[1]);
      close(out[0]);
      // The fixed seed makes random choices repeat from run to run. The closing null needs its
      // cast because the argument list is variadic.
      execl(QM_DRIVER, QM_DRIVER, "--headless", "--script", "-", "--assets", QM_ASSETS_SMALL, "--data-dir",
            dataDir.c_str(), "--seed", "11", static_cast<char*>(nullptr));
      // Reached just when the exec fails. Unlike exit, _exit does not flush buffers copied from
      // the test process.
      _exit(127);
    }
    close(in[0]);
    // With this end still open here, a read would hang instead of ending when the driver dies.
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  // The order matters: the driver is told to quit and its input closed before waitpid, which would
  // otherwise wait for a process that is itself waiting.
  ~DriverSession() {
    if (to_) {
      fputs("quit\n", to_);
      fclose(to_);
    }
    if (from_) fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return pid_ > 0 && to_ && from_; }
  void send(const std::string& line) {
    fputs((line + "\n").c_str(), to_);
    // A stream on a pipe is buffered, so without the flush ask() would wait for a reply to a
    // command still held here.
    fflush(to_);
  }
  // Use it for commands that answer with one line, and send() for the rest; a reply left unread
  // would be taken for the next answer.
  Json ask(const std::string& line) {
    send(line);
    std::string answer;
    // An int, so that EOF stays distinct from every byte value.
    int c;
    while ((c = fgetc(from_)) != EOF && c != '\n') answer.push_back(static_cast<char>(c));
    if (answer.empty()) return Json{{"error", "no answer to " + line}};
    return Json::parse(answer);
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

std::string scratch() {
  // The process id keeps test runs going on at the same time out of each other's data.
  auto dir = std::filesystem::temp_directory_path() / ("qm-pro-driver-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(ProDriver, PlaysALevelThroughTenDragsAndShowsTheResults) {
  if (!std::filesystem::exists(std::string(QM_ASSETS_SMALL) + "/Hardcore"))
    GTEST_SKIP() << "needs the small assets (make check builds them)";
  std::string dir = scratch();
  {
    // The inner block ends the driver before its data directory is removed.
    DriverSession d(dir);
    ASSERT_TRUE(d.ok());
    d.send("store set unlockedHardcoreLevelsNumber int 2");
    d.send("store set freezeBonusesCount int 2");
    d.send("start");
    EXPECT_EQ(d.ask("state set currentHardcoreLevel 1")["value"], 1);
    EXPECT_EQ(d.ask("state set imageNumberInList 1")["value"], 1);
    d.send("scene HardcoreGameplayScreen");
    d.send("frames 2");
    Json piece = d.ask("inspect HardcorePieceImageLoader");
    for (const char* k : {"truePosition", "score", "isSolved", "isTimeEnded", "bonusTaken"})
      EXPECT_TRUE(piece.contains(k)) << k;
    Json timer = d.ask("inspect HardcoreTimerHandler");
    for (const char* k : {"timerOn", "timerValue", "totalTime"}) EXPECT_TRUE(timer.contains(k)) << k;
    EXPECT_EQ(d.ask("inspect HardcoreImageLoader")["currentImagesSolvesNumber"], 1);
    EXPECT_EQ(d.ask("inspect BonusesHandler")["pickedBonusesCount"], 0);
    EXPECT_EQ(d.ask("get CountdownText")["text"], "3");

    for (int turn = 1; turn <= 10; ++turn) {
      SCOPED_TRACE(turn);
      bool ready = false;
      // Waits at most 100 times 0.1, which is 10 seconds of game time, for the turn to start.
      for (int i = 0; i < 100 && !ready; ++i) {
        ready = d.ask("inspect HardcoreTimerHandler")["timerOn"].get<bool>();
        if (!ready) d.send("wait 0.1");
      }
      ASSERT_TRUE(ready);
      if (turn == 3) {
        // The drags may have collected bonuses on their way; the stock adds one more.
        int picked = d.ask("inspect BonusesHandler")["pickedBonusesCount"];
        d.send("tap FreezeButton");
        EXPECT_EQ(d.ask("inspect HardcoreTimerHandler")["timerOn"], false);
        EXPECT_EQ(d.ask("inspect BonusesHandler")["pickedBonusesCount"], picked + 1);
        EXPECT_EQ(d.ask("store get freezeBonusesCount int")["value"], 1) << d.ask("inspect BonusesBlockHandler").dump();
      }
      Json p = d.ask("inspect HardcorePieceImageLoader");
      // Asked anew each turn, because both the piece and its target change.
      Json mask = d.ask("get Mask");
      float tx = p["truePosition"][0], ty = p["truePosition"][1];
      // Pressed on the piece, moved home, held there a moment, lifted.
      d.send("press " + std::to_string(mask["x"].get<float>()) + " " + std::to_string(mask["y"].get<float>()));
      d.send("move " + std::to_string(tx) + " " + std::to_string(ty));
      d.send("wait 0.3");
      d.send("release " + std::to_string(tx) + " " + std::to_string(ty));
      ASSERT_EQ(d.ask("inspect HardcorePieceImageLoader")["isSolved"], true);
      d.send("wait 0.2");
    }
    d.send("wait 1.5");
    EXPECT_EQ(d.ask("inspect HardcorePieceImageLoader")["isTimeEnded"], true);
    d.send("wait 5");
    Json r = d.ask("inspect HardcoreLevelCompleted");
    // Ten solved turns out of ten give three stars, and that raises the completed count from 0 to
    // 1.
    EXPECT_EQ(r["resultText"], "10");
    EXPECT_EQ(r["header"], "perfect");
    EXPECT_EQ(r["starsLit"], 3);
    EXPECT_EQ(r["MenuButton"], true);
    EXPECT_EQ(r["NextLevelButton"], true);
    EXPECT_EQ(d.ask("get LevelCompletedContent")["active"], true);
    EXPECT_EQ(d.ask("store get completedLevelsCount int")["value"], 1);
    // Two were stored and one was used in turn 3; finishing the level leaves the stock alone.
    EXPECT_EQ(d.ask("store get freezeBonusesCount int")["value"], 1);
    // Next: the second level of the list.
    d.send("tap NextLevelButton");
    d.send("frames 2");
    EXPECT_EQ(d.ask("state currentHardcoreLevel")["value"], 2);
    EXPECT_EQ(d.ask("inspect HardcoreImageLoader")["picture"], "002_hardcoreLevel.jpg");
  }
  std::filesystem::remove_all(dir);
}
