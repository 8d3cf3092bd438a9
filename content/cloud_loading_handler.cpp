// CloudLoadingHandler: the self-hiding hint that levels are being downloaded.
#include "content/cloud_loading_handler.h"

#include "platform/element.h"
#include "state/global_state.h"

namespace qm {

void CloudLoadingHandler::onEnable() {
  stopAllSequences();
  startSequence(watchDownloads());
}

Sequence CloudLoadingHandler::watchDownloads() {
  while (GameAssetLoaderStatics::filesLoading) co_await wait(kCheckIntervalSec);
  element().setActive(false);
}

}  // namespace qm
