// Work done on one thread that runs only when the processor would otherwise idle: pictures a
// coming screen needs, decoded while the frames go on. Jobs run one after another in the order
// they were posted.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qm {

class IdleWorker {
 public:
  IdleWorker() = default;
  ~IdleWorker();
  IdleWorker(const IdleWorker&) = delete;
  IdleWorker& operator=(const IdleWorker&) = delete;

  void post(std::function<void()> job);
  // Waits until every job posted so far has run.
  void waitIdle();

 private:
  void run();
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool busy_ = false, stop_ = false;
};

// Lowers the calling thread to the idle class, so it never delays a frame.
void runOnlyWhenIdle();

}  // namespace qm
