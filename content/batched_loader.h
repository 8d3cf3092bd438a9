// The loaders that download listed files into the app data folder keep them one way: through a batch
// made on first use, polled every frame and made durable when the loader goes. A loader that finds
// the game offline waits for it in one re-check loop, which starts its downloads again.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/download_batch.h"
#include "platform/component.h"
#include "platform/files.h"
#include "platform/http/http_client.h"

namespace qm {

class BatchedLoader : public Component {
 public:
  static constexpr double kRecheckIntervalSec = 1.0;

  void update() override;
  void onDestroy() override;

  // Every kRecheckIntervalSec until the game is online, then restartDownloads().
  Sequence checkInternet();
  bool isRechecking() const { return isRunning(recheckSequence_); }

  // Hands the file to the batch; false when it could not be written (logged).
  bool SaveSprite(const Bytes& bytes, const std::string& fileName);
  bool checkIsExist(const std::string& textureName) const;

 protected:
  DownloadBatch& batch();
  // What the re-check loop starts again once the game is online; nothing by default.
  virtual void restartDownloads() {}
  // One loop is enough: it restarts everything when it ends.
  void startRecheck();
  // The file download in flight, when there is one, is cancelled.
  void cancelDownload(const HttpRequestPtr& request);
  // Told the names the batch has made durable; nothing by default.
  virtual void onDurable(const std::vector<std::string>& names) { (void)names; }

  std::unique_ptr<DownloadBatch> batch_;
  SequenceHandle recheckSequence_ = 0;
};

}  // namespace qm
