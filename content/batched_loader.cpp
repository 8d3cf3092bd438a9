// BatchedLoader: the batch every listed download goes through, and the one re-check loop.
#include "content/batched_loader.h"

#include "content/content_requests.h"
#include "platform/engine.h"

namespace qm {

// Routes saved files through a batch that batch() makes on demand, so a loader that saves nothing
// has none to poll or flush. Names the batch reports come back through onDurable, and the re-check
// loop ends by calling restartDownloads.
void BatchedLoader::update() {
  if (batch_) batch_->poll();
}

void BatchedLoader::onDestroy() {
  if (batch_) batch_->flush();
}

bool BatchedLoader::SaveSprite(const Bytes& bytes, const std::string& fileName) { return batch().keep(fileName, bytes); }

bool BatchedLoader::checkIsExist(const std::string& textureName) const {
  return !textureName.empty() && engine().appData().exists(textureName);
}

Sequence BatchedLoader::checkInternet() {
  // Kept as a local of this sequence because recheckUntilOnline takes it by reference and calls it
  // only after its waits.
  const std::function<void()> resume = [this] { restartDownloads(); };
  co_await recheckUntilOnline(engine(), kRecheckIntervalSec, recheckSequence_, resume);
}

void BatchedLoader::startRecheck() {
  // The loop clears this handle before it resumes, so a restart that finds the game offline again
  // can start a new one.
  if (isRunning(recheckSequence_)) return;
  recheckSequence_ = startSequence(checkInternet());
}

void BatchedLoader::cancelDownload(const HttpRequestPtr& request) {
  if (request && !request->done)
    if (HttpClient* http = engine().httpPtr()) http->cancel(request);
}

DownloadBatch& BatchedLoader::batch() {
  if (!batch_)
    batch_ = std::make_unique<DownloadBatch>(engine().appData(),
                                             [this](const std::vector<std::string>& names) { onDurable(names); });
  return *batch_;
}

}  // namespace qm
