/*
 * Runs posted jobs one at a time on a background thread of the idle scheduling class, and lets a
 * waiting thread lift such a thread to normal priority meanwhile. The first post starts the
 * thread; run() takes jobs from the front, and one condition variable serves both it and
 * waitIdle(). Hurry counts are shared across the process, so overlapping waits on one thread work
 * together.
 */
#include "platform/idle_worker.h"

#include <map>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace qm {

void runOnlyWhenIdle() {
#ifdef __linux__
  sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
}

namespace {
// Several waits may hurry one thread: it goes back to the idle class when the last one ends.
std::mutex hurryMutex;
std::map<std::thread::native_handle_type, int>& hurriedThreads() {
  // Never deleted, so waits ending during program exit still find it. Callers hold hurryMutex.
  static auto& m = *new std::map<std::thread::native_handle_type, int>;
  return m;
}
}  // namespace

std::thread::native_handle_type currentThread() {
#ifdef __linux__
  return pthread_self();
#else
  return {};
#endif
}

HurryWhileWaiting::HurryWhileWaiting(std::thread::native_handle_type worker) : worker_(worker) {
#ifdef __linux__
  std::lock_guard<std::mutex> l(hurryMutex);
  auto it = hurriedThreads().find(worker_);
  if (it != hurriedThreads().end()) {
    ++it->second;
    raised_ = true;
    return;
  }
  int policy = 0;
  sched_param param{};
  // Only an idle-class thread is raised, so one that runs normally is never lowered after.
  if (pthread_getschedparam(worker_, &policy, &param) != 0 || policy != SCHED_IDLE) return;
  sched_param normal{};
  if (pthread_setschedparam(worker_, SCHED_OTHER, &normal) != 0) return;
  hurriedThreads()[worker_] = 1;
  raised_ = true;
#endif
}

HurryWhileWaiting::~HurryWhileWaiting() {
#ifdef __linux__
  if (!raised_) return;
  std::lock_guard<std::mutex> l(hurryMutex);
  auto it = hurriedThreads().find(worker_);
  // With two waits the count goes 2, 1, 0, and only the step to 0 lowers the thread.
  if (it == hurriedThreads().end() || --it->second > 0) return;
  hurriedThreads().erase(it);
  sched_param idle{};
  pthread_setschedparam(worker_, SCHED_IDLE, &idle);
#endif
}

IdleWorker::~IdleWorker() {
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
    // Jobs not yet begun are dropped; the running one finishes before join returns.
    jobs_.clear();
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void IdleWorker::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> l(m_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  cv_.notify_all();
}

// Must not be called from a job: busy_ stays true until that job returns.
void IdleWorker::waitIdle() {
  std::unique_lock<std::mutex> l(m_);
  cv_.wait(l, [&] { return jobs_.empty() && !busy_; });
}

void IdleWorker::run() {
  runOnlyWhenIdle();
  std::unique_lock<std::mutex> l(m_);
  for (;;) {
    cv_.wait(l, [&] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set before unlocking, or waitIdle() could see an empty queue while the job still runs.
    busy_ = true;
    l.unlock();
    job();
    l.lock();
    busy_ = false;
    cv_.notify_all();
  }
}

}  // namespace qm
