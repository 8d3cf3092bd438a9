// The store's log synced beside the frame loop.
#include "platform/store/wal_syncer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qm {

bool syncFileAt(const std::string& path, int (*sync)(int fd), ino_t* knownInode, std::string* why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    *why = "cannot open " + std::filesystem::path(path).filename().string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && sync(fd) == 0;
  if (!ok) *why = std::string("cannot sync the progress log: ") + std::strerror(errno);
  ::close(fd);
  if (ok && st.st_ino != *knownInode) {
    // A log created since the last sync: its name in the folder must reach the disk as well.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dirFd >= 0 && ::fsync(dirFd) == 0;
    if (!ok) *why = std::string("cannot sync the progress folder: ") + std::strerror(errno);
    if (dirFd >= 0) ::close(dirFd);
    // Recorded only after the folder sync has succeeded. After a failure the old number stays, so
    // the next call syncs the folder again.
    if (ok) *knownInode = st.st_ino;
  }
  return ok;
}

WalSyncer::SyncFn WalSyncer::defaultSync() { return ::fdatasync; }

WalSyncer::WalSyncer(std::string walPath, SyncFn sync)
    : walPath_(std::move(walPath)), sync_(sync ? sync : defaultSync()) {}

WalSyncer::~WalSyncer() {
  {
    // Setting the flag under the mutex keeps run() from missing it between testing its condition
    // and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WalSyncer::request(uint64_t upTo) {
  {
    std::lock_guard lock(mutex_);
    // The number only grows: after request(5), request(3) changes nothing and wakes nobody.
    if (upTo <= requested_) return;
    requested_ = upTo;
    // The thread starts with the first request. It blocks on mutex_ in run() until this scope
    // ends, so it sees requested_ already raised.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

WalSyncer::Report WalSyncer::report() const {
  std::lock_guard lock(mutex_);
  return report_;
}

void WalSyncer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || requested_ > answeredUpTo_; });
    if (stopping_) break;
    const uint64_t target = requested_;
    // The sync runs unlocked so that request() and report() never wait for the disk. syncedInode_
    // needs no lock, as this thread alone uses it.
    lock.unlock();
    std::string why;
    const bool ok = syncFileAt(walPath_, sync_.load(), &syncedInode_, &why);
    lock.lock();
    if (ok) {
      report_.durableUpTo = std::max(report_.durableUpTo, target);
    } else {
      // Commits requested meanwhile may have had their pages in the failed write-back too.
      report_.failedUpTo = requested_;
      report_.failure = why;
    }
    // Advanced after a failure too, so a failing disk is not retried in a tight loop. If the
    // target was 3 and request(5) came during a failing sync, failedUpTo becomes 5 but
    // answeredUpTo_ 3, and another sync runs at once.
    answeredUpTo_ = target;
  }
}

}  // namespace qm
