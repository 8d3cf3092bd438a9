// Finished downloads handed to the durable writer; counted only once they are on the disk.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/durable_writer.h"

namespace qm {

// Each kept file goes to the writer at once; the writer syncs whatever has gathered in one round
// while the downloads go on. onDurable hears the names that reached the disk at the next keep(),
// poll() or flush(), on the caller's thread, so what the store records is always on the disk.
class DownloadBatch {
 public:
  using OnDurable = std::function<void(const std::vector<std::string>& names)>;

  DownloadBatch(AppDataFolder& folder, OnDurable onDurable) : writer_(folder), onDurable_(std::move(onDurable)) {}
  // The writer still makes pending files durable, but nobody hears of them: whoever listened may
  // be gone. A later launch finds them on the disk.
  ~DownloadBatch() = default;

  // False when the file could not be written (logged).
  bool keep(const std::string& name, const Bytes& bytes);
  // Reports the files that became durable meanwhile.
  void poll();
  // Makes everything kept durable (waits for the writer) and reports it.
  void flush();

 private:
  DurableWriter writer_;
  OnDurable onDurable_;
};

}  // namespace qm
