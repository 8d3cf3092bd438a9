// PackLoader: one picture at a time; the pack counts as downloaded only once its files are on the disk.
#include "content/pack_loader.h"

#include <cmath>

#include "content/content_requests.h"
#include "content/pack_catalogue.h"
#include "content/random_pool_watch.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

int loadingPercent(float progress) {
  if (!(progress > 0)) return 0;
  if (progress >= 1) return 100;
  return static_cast<int>(std::ceil(static_cast<double>(progress) * 100.0 - 1e-4));
}

std::string loadingText(float progress) { return "Loading " + std::to_string(loadingPercent(progress)) + "%"; }

Json PackLoader::inspect() const {
  return Json{{"packPurchaseId", packPurchaseId},
              {"packLength", packLength},
              {"packLoadingProgress", packLoadingProgress},
              {"progress", GetProgress()},
              {"hasCard", packPrefab != nullptr}};
}

PackLoader* PackLoader::find(Engine& engine, const std::string& packId) {
  return engine.componentOn<PackLoader>(packId + kNameSuffix);
}

PackLoader& PackLoader::start(Engine& engine, const PackPtr& pack, PackCard* card) {
  if (PackLoader* running = find(engine, pack->packPurchaseId)) {
    running->setPackObject(card);
    return *running;
  }
  Element& e = engine.persistentRoot().addChild(pack->packPurchaseId + kNameSuffix);
  PackLoader& loader = e.addComponent<PackLoader>();
  loader.StartLoadPack(pack, card);
  return loader;
}

void PackLoader::forgetCard(Engine& engine, PackCard* card) {
  engine.forEachLiveElement([card](Element& e) {
    if (auto* loader = e.getComponent<PackLoader>(); loader && loader->packPrefab == card) loader->packPrefab = nullptr;
  });
}

void PackLoader::StartLoadPack(const PackPtr& packModel, PackCard* packObject) {
  if (!packModel) return;
  packPurchaseId = packModel->packPurchaseId;
  packPrefab = packObject;
  stopSequence(sequence_);
  sequence_ = startSequence(LoadPack(packModel));
}

float PackLoader::GetProgress() const {
  return static_cast<float>(packLoadingProgress) / static_cast<float>(packLength > 0 ? packLength : 1);
}

Sequence PackLoader::loadPicture(PackPicture picture, bool* onDisk) {
  const ListedEntry entry{picture.name, picture.url, false};
  for (;;) {
    bool failed = false;
    const ListedFileSteps steps{[onDisk] { *onDisk = true; },
                                [this, onDisk, &picture](const Bytes& body) { *onDisk = SaveSprite(body, picture.name); },
                                [&failed] { failed = true; }};
    request = nullptr;
    co_await fetchListedFile(engine(), entry, request, steps);
    if (!failed) co_return;  // on the disk, kept, or refused as no picture (logged)
    // The server answered and has no such file: asking again would not change that.
    if (request && request->status != 0) {
      logLine("pack " + packPurchaseId + ": " + picture.name + " skipped (" + failureText(*request) + ")");
      co_return;
    }
    // No answer at all: the picture is asked for again once the device is online, so a pack never
    // counts as downloaded with pictures that a lost connection kept from it.
    do co_await wait(kRecheckIntervalSec);
    while (!isOnline(engine()));
  }
}

Sequence PackLoader::LoadPack(PackPtr pack) {
  Prefs prefs(engine().store());
  std::vector<std::string> owned = prefs.getStringArray(keys::purchasedBundles);
  putIdFirst(owned, packPurchaseId);
  prefs.setStringArray(keys::purchasedBundles, owned);
  prefs.save();

  const std::vector<std::string> entries = pack->imagesIds;
  packLength = entries.empty() ? 1 : static_cast<int>(entries.size());
  for (const std::string& entry : entries) {
    ++packLoadingProgress;
    std::string why;
    auto picture = splitPackPicture(entry, &why);
    if (!picture) {
      logLine("pack " + packPurchaseId + ": picture entry refused: " + why);
      continue;
    }
    bool onDisk = false;
    co_await loadPicture(*picture, &onDisk);
    // Only a picture whose file is there enters classic play; one without would show no picture.
    if (onDisk) putPictureFirst(packPictureRecord(*picture, entry, packPurchaseId));
  }
  // The pack is recorded as downloaded only once its files are on the disk.
  if (batch_) batch_->flush();

  StaticFields::newPacksCount += 1;
  prefs.setInt(keys::newPacksCount, StaticFields::newPacksCount);
  request = nullptr;
  std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
  if (std::find(downloaded.begin(), downloaded.end(), packPurchaseId) == downloaded.end()) {
    downloaded.insert(downloaded.begin(), packPurchaseId);
    prefs.setStringArray(keys::downloadedBundles, downloaded);
  }
  std::vector<std::string> random = prefs.getStringArray(keys::randomEnabledPacks);
  putIdFirst(random, packPurchaseId);
  prefs.setStringArray(keys::randomEnabledPacks, random);
  prefs.save();
  // Told after the store, so a card that rebuilds its grid already sees the pack as downloaded.
  PackCard* card = packPrefab;
  packPrefab = nullptr;
  // A card destroyed this frame is still in memory until the frame ends, but it is gone for the player.
  auto* asComponent = dynamic_cast<Component*>(card);
  if (card && !(asComponent && asComponent->element().destroyed())) card->finishLoading();
  // The counts on screen change with or without a card to tell (a download resumed at start has none).
  tellRandomPoolChanged(engine());
  element().destroy();
}

}  // namespace qm
