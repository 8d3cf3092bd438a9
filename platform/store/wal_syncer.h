// Syncs the progress store's write-ahead log on a thread of its own.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace qm {

// Design note. A commit writes its pages into the log without waiting for the disk; a sync of the
// log is what makes it survive a power cut, and a sync can take a hundred milliseconds on a busy
// disk. Commits are numbered; request(n) says that commits up to n are in the log, and the thread
// runs one sync for everything requested so far (requests made during a sync join the next one).
// The log file is opened afresh for each sync: SQLite may have replaced it since.
// Syncs the file at path (and its folder, when the file is new since the last call with the same
// *knownInode); a file that is not there has nothing to sync.
bool syncFileAt(const std::string& path, int (*sync)(int fd), ino_t* knownInode, std::string* why);

class WalSyncer {
 public:
  using SyncFn = int (*)(int fd);  // 0 or -1 with errno, as fdatasync

  explicit WalSyncer(std::string walPath, SyncFn sync = nullptr);
  ~WalSyncer();  // ends after the sync in progress; what is still requested is not synced
  WalSyncer(const WalSyncer&) = delete;
  WalSyncer& operator=(const WalSyncer&) = delete;

  void setSync(SyncFn sync) { sync_ = sync ? sync : defaultSync(); }
  SyncFn sync() const { return sync_; }
  static SyncFn defaultSync();

  void request(uint64_t upTo);

  struct Report {
    uint64_t durableUpTo = 0;  // commits up to this one are on the disk
    // A sync failed once commits up to this one were requested: the log holds them in one chain,
    // so no later sync of it can be trusted until it is folded into the database again.
    uint64_t failedUpTo = 0;
    std::string failure;  // why the last failing sync failed
  };
  Report report() const;

 private:
  void run();

  const std::string walPath_;
  std::atomic<SyncFn> sync_;
  ino_t syncedInode_ = 0;  // the log file whose folder entry is on the disk (thread only)

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t requested_ = 0, answeredUpTo_ = 0;
  Report report_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qm
