/*
 * Runs one picture job at a time on a worker thread and hands the result to whoever asks under the
 * same key. A job goes from job_ through busy_ to ready_, and take() empties that slot. The mutex
 * guards these fields but is released while a job runs, so a newer request can replace the one
 * being made.
 */
#include "platform/picture_preparer.h"

#include "platform/idle_worker.h"
#include "platform/texture.h"

namespace qm {

PicturePreparer::~PicturePreparer() {
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
    job_ = nullptr;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PicturePreparer::prepare(const std::string& key, Job job) {
  {
    std::lock_guard<std::mutex> l(m_);
    // A key whose job returned null has none of the three set, so asking again retries it.
    if (key == key_ && (ready_ || job_ || busy_)) return;
    key_ = key;
    job_ = std::move(job);
    ready_.reset();
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  cv_.notify_all();
}

TexturePtr PicturePreparer::take(const std::string& key) {
  std::unique_lock<std::mutex> l(m_);
  if (key.empty() || key != key_) return nullptr;
  if (job_) {
    // Not begun (the worker still on an older one, or kept from running): made here rather than
    // waited for behind it.
    Job job = std::move(job_);
    job_ = nullptr;
    key_.clear();
    l.unlock();
    return job();
  }
  waitWhileBusy(l);
  key_.clear();
  TexturePtr t = std::move(ready_);
  ready_.reset();
  return t;
}

void PicturePreparer::waitWhileBusy(std::unique_lock<std::mutex>& l) {
  if (!busy_) return;
  HurryWhileWaiting hurry(worker_.native_handle());
  cv_.wait(l, [&] { return !busy_; });
}

bool PicturePreparer::settle(const std::string& key) {
  std::unique_lock<std::mutex> l(m_);
  if (job_ || busy_) {
    HurryWhileWaiting hurry(worker_.native_handle());
    cv_.wait(l, [&] { return !job_ && !busy_; });
  }
  return ready_ && key == key_;
}

void PicturePreparer::drop() {
  std::unique_lock<std::mutex> l(m_);
  job_ = nullptr;
  // key_ still matches during the wait, so the worker may store its picture; ready_ is therefore
  // reset only afterwards.
  waitWhileBusy(l);
  ready_.reset();
  key_.clear();
}

void PicturePreparer::run() {
  runOnlyWhenIdle();
  std::unique_lock<std::mutex> l(m_);
  for (;;) {
    cv_.wait(l, [&] { return stop_ || job_; });
    if (stop_) return;
    Job job = std::move(job_);
    job_ = nullptr;
    // Copied because prepare() or take() may change key_ while the job runs unlocked.
    std::string key = key_;
    busy_ = true;
    l.unlock();
    TexturePtr made = job();
    l.lock();
    busy_ = false;
    // A newer ask replaced this one meanwhile: what was made is let go.
    if (key == key_ && !job_) ready_ = std::move(made);
    cv_.notify_all();
  }
}

}  // namespace qm
