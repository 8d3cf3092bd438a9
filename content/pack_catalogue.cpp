// The pack catalogue at start-up: the list, a kept copy of it and the pool's pictures.
#include "content/pack_catalogue.h"

#include <algorithm>

#include "content/content_requests.h"
#include "content/pack_loader.h"
#include "mypictures/my_pictures.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/json_helper.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

ImageModelPtr packPictureRecord(const PackPicture& picture, const std::string& entry, const std::string& packId) {
  // A JPEG says its own size; the 1 × 1 only marks it as known.
  const int w = picture.isAstc() ? picture.width : 1;
  const int h = picture.isAstc() ? picture.height : 1;
  return std::make_shared<ImageModel>(picture.name, entry, w, h, picture.authorId, packId, false, "");
}

void putPictureFirst(const ImageModelPtr& picture) {
  auto& images = GameAssetLoaderStatics::imagesArray;
  if (std::any_of(images.begin(), images.end(), [&](const ImageModelPtr& m) { return m && m->title == picture->title; }))
    return;
  images.insert(images.begin(), picture);
}

void addDownloadedPackPictures(Engine& engine, const PackList& packs) {
  Prefs prefs(engine.store());
  const std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
  // Newest first in the store; replayed oldest first, each pack's pictures put first in turn.
  for (auto id = downloaded.rbegin(); id != downloaded.rend(); ++id) {
    auto pack = std::find_if(packs.begin(), packs.end(), [&](const PackPtr& p) { return p && p->packPurchaseId == *id; });
    if (pack == packs.end()) continue;
    for (const std::string& entry : (*pack)->imagesIds) {
      auto picture = splitPackPicture(entry);
      if (picture && engine.appData().exists(picture->name))
        putPictureFirst(packPictureRecord(*picture, entry, *id));
    }
  }
}

OptionalPackList knownPacks() {
  const auto& listed = InitialLoaderStatics::packsArray;
  const auto& kept = InitialLoaderStatics::keptPacksArray;
  if (!kept) return listed;
  // Packs made on the device (own pictures) can be listed before the server answers.
  PackList out = listed.value_or(PackList{});
  for (const PackPtr& p : *kept)
    if (p && std::none_of(out.begin(), out.end(), [&](const PackPtr& q) { return q && q->packPurchaseId == p->packPurchaseId; }))
      out.push_back(p);
  return out;
}

void resumeOwnedPacks(Engine& engine, const PackList& packs) {
  Prefs prefs(engine.store());
  const std::vector<std::string> owned = prefs.getStringArray(keys::purchasedBundles);
  const std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
  for (const PackPtr& pack : packs) {
    const std::string& id = pack->packPurchaseId;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) continue;
    if (std::find(downloaded.begin(), downloaded.end(), id) != downloaded.end()) continue;
    if (PackLoader::find(engine, id)) continue;
    logLine("pack " + id + " was not downloaded to its end; downloading it again");
    PackLoader::start(engine, pack, nullptr);
  }
}

namespace {

void keepCatalogue(Engine& engine, const PackList& packs) {
  Json list = Json::array();
  for (const PackPtr& p : packs) {
    Json j;
    to_json(j, *p);
    list.push_back(std::move(j));
  }
  const std::string text = list.dump();
  if (engine.appData().readText(kKeptCatalogueName) != text) engine.appData().writeText(kKeptCatalogueName, text);
}

// Without the server the downloaded packs still play: their pictures come back from the copy of
// the last list, while the catalogue itself stays missing until the server answers.
void restoreDownloadedPictures(Engine& engine) {
  auto text = engine.appData().readText(kKeptCatalogueName);
  if (!text) return;
  if (auto packs = readPackList(*text)) {
    InitialLoaderStatics::keptPacksArray = *packs;
    addDownloadedPackPictures(engine, *packs);
    resumeOwnedPacks(engine, *packs);
  }
}

}  // namespace

namespace {

// The player's own pack is listed at start-up, so a list holding only it is no catalogue yet.
bool catalogueListed() {
  const auto& packs = InitialLoaderStatics::packsArray;
  return packs && std::any_of(packs->begin(), packs->end(),
                              [](const PackPtr& p) { return p && p->packPurchaseId != kMyPicturesPackId; });
}

// One request for the list; *noAnswer when none came (offline, or the server not reachable).
Sequence askForList(Engine& engine, bool* applied, bool* noAnswer) {
  std::optional<std::string> text;
  co_await fetchContentText(engine, "files/packs.json", &text, noAnswer);
  if (!text) co_return;
  auto packs = readPackList(*text);
  // A catalogue that arrived some other way meanwhile is not replaced under the screens showing it.
  if (!packs || catalogueListed()) co_return;
  PackList listed = *packs;
  if (InitialLoaderStatics::packsArray)
    for (const PackPtr& own : *InitialLoaderStatics::packsArray)
      if (own) listed.push_back(own);
  InitialLoaderStatics::packsArray = std::move(listed);
  keepCatalogue(engine, *packs);
  addDownloadedPackPictures(engine, *packs);
  resumeOwnedPacks(engine, *packs);
  *applied = true;
}

}  // namespace

Sequence fetchPackCatalogue(Engine& engine, bool* noAnswer) {
  bool applied = false, none = !isOnline(engine);
  if (!none) co_await askForList(engine, &applied, &none);
  if (!applied) restoreDownloadedPictures(engine);
  if (noAnswer) *noAnswer = none;
}

Sequence fetchPackCatalogueWhenOnline(Engine& engine, double intervalSec) {
  for (;;) {
    co_await wait(intervalSec);
    if (catalogueListed()) co_return;
    if (!isOnline(engine)) continue;
    bool applied = false, none = false;
    co_await askForList(engine, &applied, &none);
    if (!none) co_return;
  }
}

}  // namespace qm
