// GameAssetLoader: loads the piece shapes and downloads the adventure and pro level files in the background.
#include "content/game_asset_loader.h"

#include <algorithm>

#include "content/content_requests.h"
#include "content/legendary_pictures.h"
#include "content/level_files.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/json_helper.h"
#include "state/store_keys.h"

namespace qm {

Json GameAssetLoader::inspect() const {
  const auto& masks = GameAssetLoaderStatics::masksArray;
  return Json{{"filesLoading", GameAssetLoaderStatics::filesLoading},
              {"masksCount", masks ? static_cast<int>(masks->size()) : 0},
              {"isLoaded", StaticFields::isLoaded},
              {"downloading", isDownloading()},
              {"rechecking", isRechecking()},
              {"hardcoreListLength", lastListLengths_[0]},
              {"adventureListLength", lastListLengths_[1]}};
}

void GameAssetLoader::start() {
  if (!engine().keepSingleInstance(*this)) return;
  kept_ = true;
  if (Element* cover = element().findInChildren("LoadingCover")) cover->setActive(false);
}

void GameAssetLoader::onDestroy() {
  if (batch_) flushDownloads();
}

void GameAssetLoader::onDurable(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (auto level = lastDownloadedLevelFor(name, name.find("hardcore") != std::string::npos)) recordLastDownloaded(*level);
  engine().store().save();  // the batch is recorded in one transaction, after it is durable
}

void GameAssetLoader::flushDownloads() {
  if (batch_) batch_->flush();
  engine().store().save();  // one commit for the batch and for anything the walk found on the disk
}

GameAssetLoader* GameAssetLoader::find(Engine& engine) {
  return engine.findComponentPreferring(&GameAssetLoader::kept_);
}

void GameAssetLoader::StartLoading() {
  GameAssetLoaderStatics::imagesArray = {};
  GameAssetLoaderStatics::masksArray = MaskList{};
  GameAssetLoaderStatics::legendaryArray =
      packageLegendaryPictures(engine().assets(), engine().settings().builtInAuthor.id);
  stopSequence(masksSequence_);
  masksSequence_ = startSequence(GetMasksAssets());
  if (StaticFields::syncEnabled) LoadSomeLevels();
}

void GameAssetLoader::LoadSomeLevels() {
  stopListSequence();
  listSequence_ = startSequence(LoadAllLevels());
}

void GameAssetLoader::StopLoading() {
  GameAssetLoaderStatics::filesLoading = false;
  stopListSequence();
  // Idle means idle: a re-check loop left running would restart the downloads on reconnection.
  stopSequence(recheckSequence_);
}

void GameAssetLoader::stopListSequence() {
  ++listGeneration_;
  stopSequence(listSequence_);
  flushDownloads();
  cancelDownload(request);
}

Sequence GameAssetLoader::fetchList(std::string path, std::vector<std::string>* out) {
  std::optional<std::string> text;
  co_await fetchContentText(engine(), path, &text);
  if (!text) co_return;
  // A malformed list is logged by the reader and counts as empty, like a failed request.
  if (auto items = JsonHelper::FromJson<std::string>(fixJson(*text))) *out = std::move(*items);
}

Sequence GameAssetLoader::LoadAllLevels() {
  const uint64_t generation = listGeneration_;
  if (!isOnline(engine())) {
    startRecheck();
    co_return;
  }
  GameAssetLoaderStatics::filesLoading = true;
  StaticFields::isLoading = true;
  std::vector<std::string> hardcore, adventure;
  co_await fetchList("api/getHardcoreFilenames/", &hardcore);
  if (generation != listGeneration_) co_return;
  co_await fetchList("api/getAdventureFilenames/", &adventure);
  if (generation != listGeneration_) co_return;
  lastListLengths_[0] = static_cast<int>(hardcore.size());
  lastListLengths_[1] = static_cast<int>(adventure.size());
  logTrace(std::to_string(hardcore.size()) + " " + std::to_string(adventure.size()));

  std::vector<std::string> merged = mergeLevelLists(hardcore, adventure);
  // A short list (a server answer cut short or still being filled) is walked to its end, not past it.
  const size_t count = std::min<size_t>(kDownloadEntries, merged.size());
  for (size_t b = 0; b < count; ++b) {
    co_await DownloadLevel(merged[b], merged[b].find("hardcore") != std::string::npos);
    if (generation != listGeneration_) co_return;  // a failed download stopped this sequence
  }
  flushDownloads();
  GameAssetLoaderStatics::filesLoading = false;
}

Sequence GameAssetLoader::DownloadLevel(std::string levelFilename, bool isHardcore) {
  if (levelFilename.empty()) co_return;
  auto entry = splitListedEntry(levelFilename, isHardcore ? EntryKind::Hardcore : EntryKind::Adventure);
  if (!entry) co_return;  // refused and logged by the split
  const std::string name = entry->name;
  const ListedFileSteps steps{
      [this, name, isHardcore] {
        if (auto level = lastDownloadedLevelFor(name, isHardcore)) recordLastDownloaded(*level);
      },
      [this, name](const Bytes& body) { SaveSprite(body, name); },
      [this] {
        stopListSequence();
        startRecheck();
      }};
  co_await fetchListedFile(engine(), *entry, request, steps);
}

void GameAssetLoader::recordLastDownloaded(int level) {
  Store& store = engine().store();
  // A launch killed while it walks the files on the disk must not leave the value lower than it
  // found it, so it only rises; the walk saves it once, at its end.
  if (store.hasKey(keys::lastDownloadedClassicLevelNumber) &&
      store.getInt(keys::lastDownloadedClassicLevelNumber, defaults::lastDownloadedClassicLevelNumber) >= level)
    return;
  store.setInt(keys::lastDownloadedClassicLevelNumber, level);
}

Sequence GameAssetLoader::GetMasksAssets() {
  // Opened in the background, so the first menu frame does not wait for the shapes.
  co_await nextFrame();
  auto& masks = GameAssetLoaderStatics::masksArray;
  if (!masks) masks = MaskList{};
  std::vector<std::string> names;
  bool opened = false;
  if (auto text = engine().assets().read(std::string(kMasksFolder) + "/index.json")) {
    auto index = parseJson(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (index && index->is_array()) {
      for (const Json& n : *index)
        if (n.is_string()) names.push_back(n.get<std::string>());
      opened = true;
    }
  }
  if (!opened) {
    logLine("Couldn't load resource");
    StaticFields::isLoaded = true;
    co_return;
  }
  std::erase_if(names, [](const std::string& n) { return !isSafeFileName(n); });
  // Decoded behind the frames: fifty shapes at once would stall the first frames for a tenth of a second.
  auto decoded = [&] {
    bool all = true;
    for (const std::string& name : names) all &= engine().images().assetDecoded(std::string(kMasksFolder) + "/" + name + ".png");
    return all;
  };
  decoded();
  do co_await nextFrame();
  while (!decoded());
  for (const std::string& name : names) {
    TexturePtr texture = engine().images().asset(std::string(kMasksFolder) + "/" + name + ".png");
    if (!texture) {
      // A shape without its image would cut no piece; it is left out rather than shown broken.
      logLine("shape image missing: " + name);
      continue;
    }
    auto mask = std::make_shared<MaskModel>(name);
    mask->SetTexture(Sprite::whole(texture, name));
    masks->push_back(std::move(mask));
  }
  if (!masks->empty()) StaticFields::CurrentMask = masks->front();
  StaticFields::isLoaded = true;
}

}  // namespace qm
