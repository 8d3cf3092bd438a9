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
  // The thread that runs the jobs (none until the first post).
  std::thread::native_handle_type thread() { return thread_.native_handle(); }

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

// While a thread waits for work that an idle-class thread has begun, that thread runs at normal
// priority: the wait lasts as long as the work, not as long as whatever else keeps the processor
// busy. Where the system refuses (no right to raise a thread's priority), it is a plain wait.
// The calling thread, as HurryWhileWaiting takes it.
std::thread::native_handle_type currentThread();

class HurryWhileWaiting {
 public:
  explicit HurryWhileWaiting(std::thread::native_handle_type worker);
  ~HurryWhileWaiting();
  HurryWhileWaiting(const HurryWhileWaiting&) = delete;
  HurryWhileWaiting& operator=(const HurryWhileWaiting&) = delete;
  bool hurried() const { return raised_; }

 private:
  std::thread::native_handle_type worker_;
  bool raised_ = false;
};

}  // namespace qm
