// VideoLoader: one GET, a check that the answer is a whole MP4, an atomic write, then the card.
#include "content/video_loader.h"

#include "content/content_requests.h"
#include "content/level_files.h"
#include "content/pack_card.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/video_check.h"

namespace qm {

VideoLoader* VideoLoader::find(Engine& engine, const std::string& url) {
  return engine.componentOn<VideoLoader>(objectName(url));
}

VideoLoader& VideoLoader::create(Engine& engine, const std::string& url, const Element* prefab) {
  Element& parent = engine.sceneRoot() ? *engine.sceneRoot() : engine.persistentRoot();
  Element& holder = prefab ? parent.adopt(prefab->clone(objectName(url))) : parent.addChild(objectName(url));
  holder.setActive(true);
  return holder.addComponent<VideoLoader>();
}

void VideoLoader::forgetCard(Engine& engine, const PackCard* card) {
  if (!card) return;
  engine.forEachLiveElement([&](Element& e) {
    if (auto* loader = e.getComponent<VideoLoader>())
      if (loader->packPrefab == card) loader->packPrefab = nullptr;
  });
}

Json VideoLoader::inspect() const {
  return Json{{"packPurchaseId", packPurchaseId}, {"isBigVideo", isBigVideo},   {"packLength", packLength},
              {"packLoadingProgress", packLoadingProgress}, {"notifiesCard", packPrefab != nullptr},
              {"failure", failure}};
}

void VideoLoader::onDestroy() {
  cancelDownload(request);
  packPrefab = nullptr;
  BatchedLoader::onDestroy();
}

void VideoLoader::onDurable(const std::vector<std::string>& names) {
  for (const std::string& n : names) saved_ = saved_ || n == saving_;
}

void VideoLoader::StartLoadPackVideo(const Pack& packModel, PackCard* packObject, bool isBig) {
  isBigVideo = isBig;
  packPurchaseId = packModel.packPurchaseId;
  engine().keepAcrossScenes(element());
  packPrefab = packObject;
  startSequence(download(isBig ? packModel.promoVideoUrl : packModel.promoVideoMinUrl));
}

Sequence VideoLoader::download(std::string url) {
  Engine& e = engine();
  const std::string name = fileNameFromUrl(url);
  if (name.empty()) {
    failure = "no local name in the URL";
    co_return;
  }
  HttpClient* http = e.httpPtr();
  if (!http) {
    failure = "no network";
    logLine("pack video " + name + ": no network");
    co_return;
  }
  HttpRequestPtr r = http->get(url);
  PendingRequest pending(*http, r);
  request = r;
  co_await untilDone(r);
  if (!isCompleteAnswer(*r)) {
    failure = failureText(*r);
    logLine("pack video " + name + ": " + failure);
    co_return;
  }
  // Kept only when it is a whole video: a wrong body saved once would be played on every showing.
  failure = videoFileProblem(r->body.data(), r->body.size());
  if (!failure.empty()) {
    logLine("pack video " + name + " refused: " + failure);
    co_return;
  }
  // The sync runs on the writer's thread: a large file must not hold the frame loop while it reaches
  // the disk. The card hears of it only once it is there; headless runs wait for it at once.
  saving_ = name;
  if (!batch().keep(name, r->body)) {  // logs why
    failure = "could not be saved";
    co_return;
  }
  request = nullptr;
  if (e.waitForWorkers) batch().flush();
  const double giveUpAt = e.unscaledTime() + kSaveWaitSec;
  while (!saved_) {
    if (e.unscaledTime() > giveUpAt) {
      failure = "not on the disk after " + std::to_string(static_cast<int>(kSaveWaitSec)) + " s";
      logLine("pack video " + name + ": " + failure);
      co_return;
    }
    co_await nextFrame();  // update() polls the batch
  }
  packLoadingProgress = packLength;
  PackCard* card = packPrefab;
  packPrefab = nullptr;
  // A card destroyed this frame is still in memory until the frame ends, but it is gone for the player.
  auto* asComponent = dynamic_cast<Component*>(card);
  if (card && !(asComponent && asComponent->element().destroyed())) card->finishLoadingVideo(isBigVideo);
  element().destroy();
}

}  // namespace qm
