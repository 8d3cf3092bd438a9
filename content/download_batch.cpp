// Finished downloads handed to the durable writer.
#include "content/download_batch.h"

namespace qm {

bool DownloadBatch::keep(const std::string& name, const Bytes& bytes) {
  const bool kept = writer_.add(name, bytes);
  writer_.closeBatch();
  poll();
  return kept;
}

void DownloadBatch::poll() {
  std::vector<std::string> names = writer_.takeDurable();
  if (!names.empty() && onDurable_) onDurable_(names);
}

void DownloadBatch::flush() {
  writer_.waitIdle();
  poll();
}

}  // namespace qm
