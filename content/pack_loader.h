// PackLoader: downloads one pack's pictures into the app data folder and adds them to classic play.
#pragma once
#include <memory>
#include <string>

#include "content/batched_loader.h"
#include "content/pack_catalogue.h"
#include "content/pack_card.h"
#include "platform/files.h"
#include "platform/http/http_client.h"
#include "state/records.h"

namespace qm {


// ⌈progress × 100⌉ for the "Loading N%" text; a progress a hair above a whole percent from float
// rounding (1 of 10) stays at that percent.
int loadingPercent(float progress);
// "Loading " + loadingPercent(progress) + "%".
std::string loadingText(float progress);

class PackLoader : public BatchedLoader {
 public:
  // A running downloader is the element named pack id + this, kept across scenes.
  static constexpr const char* kNameSuffix = "_PackLoader";

  const char* className() const override { return "PackLoader"; }
  Json inspect() const override;

  // Remembers the id and starts the download; the card (may be null) hears finishLoading.
  void StartLoadPack(const PackPtr& packModel, PackCard* packObject);
  // Pictures started ÷ pictures of the pack.
  float GetProgress() const;
  const HttpRequestPtr& getRequest() const { return request; }
  void setRequest(HttpRequestPtr r) { request = std::move(r); }
  const std::string& getPackPurchaseId() const { return packPurchaseId; }
  void setPackObject(PackCard* card) { packPrefab = card; }

  // The running downloader of a pack, or null.
  static PackLoader* find(Engine& engine, const std::string& packId);
  // The running downloader of the pack, told of the card; a new one when none runs.
  static PackLoader& start(Engine& engine, const PackPtr& pack, PackCard* card);
  // A card that is going away calls this, so no downloader calls it afterwards.
  static void forgetCard(Engine& engine, PackCard* card);

  HttpRequestPtr request;
  PackCard* packPrefab = nullptr;
  int packLength = 1;
  std::string packPurchaseId;
  int packLoadingProgress = 0;

 private:
  Sequence LoadPack(PackPtr pack);
  // Fetches one picture unless it is on the disk; *onDisk says whether it is there (or on its way) now.
  Sequence loadPicture(PackPicture picture, bool* onDisk);

  SequenceHandle sequence_ = 0;
};

}  // namespace qm
