// Finished downloads made durable a batch at a time.
#include "content/download_batch.h"

namespace qm {

bool DownloadBatch::keep(const std::string& name, const Bytes& bytes) {
  if (batch_.count() == 0) firstKept_ = std::chrono::steady_clock::now();
  if (!batch_.add(name, bytes)) return false;
  const double ageSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstKept_).count();
  if (batch_.count() >= kMaxFiles || batch_.bytes() >= kMaxBytes || ageSec >= kMaxAgeSec) flush();
  return true;
}

void DownloadBatch::flush() {
  if (batch_.count() == 0) return;
  std::vector<std::string> names = batch_.commit();
  if (!names.empty() && onDurable_) onDurable_(names);
}

}  // namespace qm
