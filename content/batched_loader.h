// The loaders that download listed files into the app data folder keep them one way: through a batch
// made on first use, polled every frame and made durable when the loader goes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/download_batch.h"
#include "platform/component.h"
#include "platform/files.h"

namespace qm {

class BatchedLoader : public Component {
 public:
  void update() override;
  void onDestroy() override;

  // Hands the file to the batch; false when it could not be written (logged).
  bool SaveSprite(const Bytes& bytes, const std::string& fileName);
  bool checkIsExist(const std::string& textureName) const;

 protected:
  DownloadBatch& batch();
  // Told the names the batch has made durable; nothing by default.
  virtual void onDurable(const std::vector<std::string>& names) { (void)names; }

  std::unique_ptr<DownloadBatch> batch_;
};

}  // namespace qm
