// Batches of files synced together on a writer thread.
#include "platform/durable_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/log.h"

namespace qm {

namespace {

bool writeUnsynced(const std::string& path, const Bytes& bytes, std::string* why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = std::string("cannot create temp file: ") + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) {
      *why = std::strerror(w < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  if (::close(fd) != 0) {
    *why = std::strerror(errno);
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

DurableWriter::~DurableWriter() {
  closeBatch();
  waitIdle();
  (void)takeDurable();  // logs what failed
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool DurableWriter::add(const std::string& name, const Bytes& bytes) {
  if (!isSafeFileName(name)) return false;
  // Unique per add: a file fetched again while an earlier copy still syncs must not share its temp.
  Pending p{name, folder_.pathOf(folder_.tempNameFor(name) + "-" + std::to_string(++sequence_))};
  std::string why;
  if (!writeUnsynced(p.temp, bytes, &why)) {
    logLine("could not write " + name + ": " + why);
    return false;
  }
  openBytes_ += bytes.size();
  open_.push_back(std::move(p));
  return true;
}

void DurableWriter::closeBatch() {
  if (open_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(open_));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  open_.clear();
  openBytes_ = 0;
  wake_.notify_one();
}

std::vector<std::string> DurableWriter::takeDurable() {
  std::vector<std::string> out, failures;
  {
    std::lock_guard lock(mutex_);
    out.swap(durable_);
    failures.swap(failures_);
  }
  for (const std::string& line : failures) logLine(line);
  return out;
}

void DurableWriter::waitIdle() {
  std::unique_lock lock(mutex_);
  ++waiting_;
  wake_.notify_all();
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  --waiting_;
}

void DurableWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    // A round costs about the same for one file or hundreds, so rounds are spaced out; a waiter
    // (flush, the end of a walk) ends the wait at once.
    wake_.wait_until(lock, lastRound_ + kMinRoundSpacing, [this] { return stopping_ || waiting_ > 0; });
    lastRound_ = std::chrono::steady_clock::now();
    // Everything handed over while the last round ran syncs in this one: the rounds keep pace with
    // the syncs, however fast the files arrive.
    Batch batch;
    for (Batch& b : queue_) batch.insert(batch.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    queue_.clear();
    busy_ = true;
    lock.unlock();
    std::vector<std::string> failures;
    std::vector<std::string> done = commit(batch, &failures);
    lock.lock();
    durable_.insert(durable_.end(), done.begin(), done.end());
    failures_.insert(failures_.end(), failures.begin(), failures.end());
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

std::vector<std::string> DurableWriter::commit(const Batch& batch, std::vector<std::string>* failures) {
  std::vector<std::string> done;
  int dirFd = ::open(folder_.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // One syncfs writes every temp file of the batch; where it is refused, each file is synced.
  bool synced = dirFd >= 0 && ::syncfs(dirFd) == 0;
  if (!synced) {
    synced = true;
    for (const Pending& p : batch) {
      int fd = ::open(p.temp.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::fsync(fd) != 0) synced = false;
      if (fd >= 0) ::close(fd);
    }
  }
  if (!synced) {
    failures->push_back("could not make " + std::to_string(batch.size()) + " downloaded files durable: " +
                        std::strerror(errno));
    for (const Pending& p : batch) ::unlink(p.temp.c_str());
    if (dirFd >= 0) ::close(dirFd);
    return done;
  }
  for (const Pending& p : batch) {
    if (::rename(p.temp.c_str(), folder_.pathOf(p.name).c_str()) == 0) {
      done.push_back(p.name);
    } else {
      failures->push_back("could not write " + p.name + ": rename failed: " + std::strerror(errno));
      ::unlink(p.temp.c_str());
    }
  }
  if (dirFd >= 0) ::close(dirFd);
  // The renames must reach the disk before anything counts the files.
  std::string why;
  if (!done.empty() && !syncFolder(folder_.dir(), &why)) {
    failures->push_back(why);
    done.clear();
  }
  return done;
}

}  // namespace qm
