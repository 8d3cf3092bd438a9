// The log taken from several threads at once: every line kept, whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

using namespace qm;

namespace {

// Six threads each log 5000 distinct lines while the main thread keeps draining the log; the
// number of drained lines and the number of different ones must both come to 30000.
TEST(Log, LinesFromManyThreadsAreEachKeptWhole) {
  setLogToStderr(false);
  clearLogLines();
  constexpr int kThreads = 6, kLines = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) logTrace("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  // The frame loop reads while they write.
  size_t taken = 0;
  std::set<std::string> seen;
  auto take = [&] {
    for (std::string& line : takeLogLines()) {
      ++taken;
      seen.insert(std::move(line));
    }
  };
  for (int i = 0; i < 200; ++i) {
    take();
    EXPECT_LE(peekLogLines().size(), size_t{kThreads} * kLines);
  }
  for (auto& th : threads) th.join();
  // Picks up what was logged after the loop's last drain. It has to follow the joins, or lines
  // still being written would be missed.
  take();
  EXPECT_EQ(taken, size_t{kThreads} * kLines);
  EXPECT_EQ(seen.size(), size_t{kThreads} * kLines) << "no line lost, doubled or torn";
  EXPECT_EQ(seen.count("thread 3 line 4999"), 1u);
  setLogToStderr(true);
}

}  // namespace
