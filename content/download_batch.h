// Finished downloads wait here until their batch is full or old, then become durable together.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace qm {

// Design note. A durable write per file costs a sync each (about 0.6 ms on a disk, far more than
// fetching a small file over loopback), so the loaders hand their files to a batch: one round of
// syncs makes the whole batch durable, and only then does onDurable hear the names, so what the
// store records is always on the disk. A batch closes at kMaxFiles, at kMaxBytes, when its first
// file has waited kMaxAgeSec (a slow network still shows pictures soon), or at flush().
class DownloadBatch {
 public:
  static constexpr size_t kMaxFiles = 64;
  static constexpr size_t kMaxBytes = size_t{32} << 20;
  static constexpr double kMaxAgeSec = 0.5;
  using OnDurable = std::function<void(const std::vector<std::string>& names)>;

  DownloadBatch(AppDataFolder& folder, OnDurable onDurable) : batch_(folder), onDurable_(std::move(onDurable)) {}
  // Pending files are made durable but not reported: whoever listens may be gone already. A later
  // launch finds them on the disk.
  ~DownloadBatch() = default;

  // False when the file could not be written (logged).
  bool keep(const std::string& name, const Bytes& bytes);
  // Makes the pending files durable and reports them; nothing when none are pending.
  void flush();
  size_t pending() const { return batch_.count(); }

 private:
  DurableBatch batch_;
  OnDurable onDurable_;
  std::chrono::steady_clock::time_point firstKept_;
};

}  // namespace qm
