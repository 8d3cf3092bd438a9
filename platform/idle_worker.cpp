#include "platform/idle_worker.h"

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

IdleWorker::~IdleWorker() {
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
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
    busy_ = true;
    l.unlock();
    job();
    l.lock();
    busy_ = false;
    cv_.notify_all();
  }
}

}  // namespace qm
