#include "content/batched_loader.h"

#include "platform/engine.h"

namespace qm {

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

DownloadBatch& BatchedLoader::batch() {
  if (!batch_)
    batch_ = std::make_unique<DownloadBatch>(engine().appData(),
                                             [this](const std::vector<std::string>& names) { onDurable(names); });
  return *batch_;
}

}  // namespace qm
