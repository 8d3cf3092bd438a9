// Many files made durable together, the syncs off the main thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace qm {

// Design note. A durable write per file costs a sync each (about 0.6 ms on a disk, more than
// fetching a small file over loopback). Here add() writes a temp file without syncing, on the
// caller's thread, and closeBatch() hands the files written so far to a writer thread, which runs
// one round of syncs for the whole batch (the data, then the renames into place, then the folder);
// batches handed over while a round runs join the next round, so the rounds keep pace with the disk.
// A file appears under its name only once its bytes are on the disk, so a power cut leaves the old
// state or whole files, never an empty one; takeDurable() hands back the names that made it, and
// only those may be counted. The downloads go on while a batch syncs.
class DurableWriter {
 public:
  static constexpr std::chrono::milliseconds kMinRoundSpacing{100};

  explicit DurableWriter(AppDataFolder& folder) : folder_(folder) {}
  ~DurableWriter();  // closes the open batch and waits until every batch is durable
  DurableWriter(const DurableWriter&) = delete;
  DurableWriter& operator=(const DurableWriter&) = delete;

  // False (and one log line) when the temp file cannot be written; nothing of it stays.
  bool add(const std::string& name, const Bytes& bytes);
  size_t openCount() const { return open_.size(); }
  size_t openBytes() const { return openBytes_; }
  void closeBatch();
  // Names made durable since the last call, in the order they were added. The writer's failures are
  // logged here too, on the caller's thread: the log is not for other threads.
  std::vector<std::string> takeDurable();
  // Blocks until every closed batch is durable (or has failed).
  void waitIdle();

 private:
  struct Pending {
    std::string name, temp;
  };
  using Batch = std::vector<Pending>;
  void run();
  std::vector<std::string> commit(const Batch& batch, std::vector<std::string>* failures);

  AppDataFolder& folder_;
  Batch open_;
  size_t openBytes_ = 0;
  uint64_t sequence_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Batch> queue_;
  std::vector<std::string> durable_;
  std::vector<std::string> failures_;  // log lines waiting for the caller's thread
  bool busy_ = false;
  int waiting_ = 0;
  std::chrono::steady_clock::time_point lastRound_{};
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qm
