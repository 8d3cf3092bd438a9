// VideoLoader: fetches one pack preview video into the app data folder. It lives on its own object,
// named URL + "_VideoLoader", across scene loads until the file is saved, so every card that shows
// the same video finds it by that name instead of starting a second download; the last card that
// asked is told when the file is there. A failed download keeps the object (and its name) for the
// rest of the launch, so the video is fetched again only after the next launch.
#pragma once
#include <string>
#include <vector>

#include "content/batched_loader.h"
#include "platform/http/http_client.h"
#include "state/records.h"

namespace qm {

class Engine;
class PackCard;

class VideoLoader : public BatchedLoader {
 public:
  static constexpr const char* kNameSuffix = "_VideoLoader";
  // A saved file that has not reached the disk by then counts as a failed download.
  static constexpr double kSaveWaitSec = 30;

  static std::string objectName(const std::string& url) { return url + kNameSuffix; }
  // The loader object of a URL, or null.
  static VideoLoader* find(Engine& engine, const std::string& url);
  // Creates the loader object for the URL (a copy of `prefab` when given, else a bare object),
  // kept across scenes.
  static VideoLoader& create(Engine& engine, const std::string& url, const Element* prefab = nullptr);
  // Every loader that would tell `card` forgets it: a card that goes calls this, so no loader calls it.
  static void forgetCard(Engine& engine, const PackCard* card);

  const char* className() const override { return "VideoLoader"; }
  Json inspect() const override;
  void onDestroy() override;

  // Remembers the card and starts the download of the big or the small preview of the pack.
  void StartLoadPackVideo(const Pack& packModel, PackCard* packObject, bool isBigVideo);

  HttpRequestPtr request;
  PackCard* packPrefab = nullptr;  // the card to tell; cleared by forgetCard
  int packLength = 1;
  std::string packPurchaseId;
  int packLoadingProgress = 0;
  bool isBigVideo = false;
  // Why the download failed; empty while it runs (the object stays after a failure).
  std::string failure;

 private:
  Sequence download(std::string url);
  void onDurable(const std::vector<std::string>& names) override;
  std::string saving_;  // the file handed to the batch
  bool saved_ = false;
};

}  // namespace qm
