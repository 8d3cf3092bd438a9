// ZenTexturesLoader: the pool is a list of file names; pictures are decoded one at a time as they are served.
#include "classic/zen_textures_loader.h"

#include <algorithm>
#include <cstdint>

#include "adventure/season_rules.h"
#include "board/prepare_ahead.h"
#include "classic/random_play_rules.h"
#include "content/pack_catalogue.h"
#include "content/pack_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"

namespace qm {

namespace {

void addSeasonNames(std::vector<std::string>& added, const std::string& season, int solvedLevels) {
  for (int level = 1; level <= solvedLevels; ++level)
    for (int picture = 1; picture <= 5; ++picture) added.push_back(seasonPictureName(season, level, picture));
}

// New names always go to the front of the pool.
void putInFront(std::vector<std::string>& pool, std::vector<std::string> added) {
  added.insert(added.end(), pool.begin(), pool.end());
  pool = std::move(added);
}

}  // namespace

std::string seasonPictureName(const std::string& season, int level, int picture) {
  return "*s" + season + "l" + std::to_string(level) + "p" + std::to_string(picture) + ".jpg";
}

int solvedSeasonLevels(const Prefs& prefs, const std::string& season, int frontierDefault) {
  // The frontier stays at the last level once it is finished, so only completion counts that one.
  if (prefs.getBool(keys::seasonCompleted(season))) return kSeasonLevels;
  // A stored frontier is outside input: beyond the season it would fill the pool without end.
  return std::clamp(prefs.getInt(keys::seasonCurrentLevel(season), frontierDefault) - 1, 0, kSeasonLevels);
}

std::vector<std::string> seasonPoolNames(const Prefs& prefs, const std::string& season) {
  std::vector<std::string> names;
  addSeasonNames(names, season, solvedSeasonLevels(prefs, season, defaults::seasonCurrentLevel));
  return names;
}

std::vector<std::string> packPoolNames(const Pack& pack) {
  std::vector<std::string> names;
  for (const auto& entry : pack.imagesIds) {
    if (entry.size() <= kPackPictureNameStart) {
      logLine("picture pool: pack \"" + pack.packPurchaseId + "\" lists \"" + entry +
              "\", too short to hold a file name; skipped");
      continue;
    }
    names.push_back(entry.substr(kPackPictureNameStart));
  }
  return names;
}

std::vector<std::string> zenRandomNames(const Prefs& prefs, const OptionalPackList& packs) {
  std::vector<std::string> pool;

  std::vector<std::string> downloadedSeasons = prefs.getStringArray(keys::downloadedSeasons);
  std::vector<std::string> seasons{"1"};
  for (auto& s : downloadedSeasons)
    // A season listed twice (or season 1 listed at all) would weigh twice in the shuffle.
    if (!s.empty() && !listHas(seasons, s)) seasons.push_back(s);
  std::vector<std::string> randomSeasons = prefs.getStringArray(keys::randomSeasons);
  for (const auto& season : seasons) {
    if (!seasonInRandomPlay(season, listHas(randomSeasons, season), listHas(downloadedSeasons, season),
                            prefs.getBool(keys::seasonRandomChanged(season), false)))
      continue;
    putInFront(pool, seasonPoolNames(prefs, season));
  }

  if (packs) {
    std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
    std::vector<std::string> chosen = prefs.getStringArray(keys::randomOldPacks);
    for (const auto& pack : *packs) {
      if (!pack) continue;
      const std::string& id = pack->packPurchaseId;
      if (!listHas(downloaded, id)) continue;
      if (!packInRandomPlay(listHas(chosen, id), prefs.getBool(keys::packRandomChanged(id), false))) continue;
      putInFront(pool, packPoolNames(*pack));
    }
  }
  return pool;
}

std::vector<std::string> zenRandomPool(const Prefs& prefs, const OptionalPackList& packs, bool* fellBack) {
  std::vector<std::string> pool = zenRandomNames(prefs, packs);
  if (fellBack) *fellBack = pool.empty();
  if (pool.empty()) addSeasonNames(pool, "1", solvedSeasonLevels(prefs, "1", defaults::season1CurrentLevelClassicPool));
  return pool;
}

std::vector<std::string> buildImagesPool(Prefs& prefs, const OptionalPackList& packs, bool storeFallback) {
  bool fellBack = false;
  std::vector<std::string> pool = zenRandomPool(prefs, packs, &fellBack);
  if (fellBack && storeFallback) {
    std::vector<std::string> randomSeasons = prefs.getStringArray(keys::randomSeasons);
    std::vector<std::string> stored{"1"};
    stored.insert(stored.end(), randomSeasons.begin(), randomSeasons.end());
    prefs.setStringArray(keys::randomSeasons, stored);
    prefs.save();
  }
  return pool;
}

namespace {

std::string packageName(const ImageModel& m) { return std::string(kPackagePoolPrefix) + m.fullPathOrUrl; }

// A downloaded picture's file name is its address without the prefix the server puts before it.
std::string recordFileName(const ImageModel& m) {
  if (m.isLocal) return packageName(m);
  if (m.fullPathOrUrl.rfind("dailyLevel_", 0) == 0) return m.fullPathOrUrl;
  return m.fullPathOrUrl.size() > kPackPictureNameStart ? m.fullPathOrUrl.substr(kPackPictureNameStart) : std::string();
}

void addRecords(PoolChoice& c, const ImageList& list, size_t count) {
  for (size_t i = 0; i < list.size() && i < count; ++i) {
    if (!list[i]) continue;
    std::string name = recordFileName(*list[i]);
    if (name.empty() || c.records.count(name)) continue;
    c.names.push_back(name);
    c.records[name] = list[i];
  }
}

size_t unlockedLegendaries() { return static_cast<size_t>(std::max(0, StaticFields::legendaryCount)); }

// Zen random play: the seasons and packs its settings window leaves on.
PoolChoice zenRandomPlay(Prefs& prefs, bool storeFallback) {
  PoolChoice c;
  c.names = buildImagesPool(prefs, knownPacks(), storeFallback);
  return c;
}

// Classic random play; with nothing switched on it plays like zen random play rather than showing
// an empty board.
PoolChoice classicRandomPlay(Prefs& prefs, bool storeFallback) {
  PoolChoice c;
  addRecords(c, classicRandomPictures(prefs), SIZE_MAX);
  if (c.names.empty()) return zenRandomPlay(prefs, storeFallback);
  return c;
}

}  // namespace

PoolChoice buildPoolFor(Prefs& prefs, const std::string& currentPack, bool storeFallback) {
  PoolChoice c;
  if (currentPack == "dailypack") {
    c.shuffled = false;  // played again from its first picture
    addRecords(c, InitialLoaderStatics::dailyLevelsArray, SIZE_MAX);
  } else if (currentPack == "legendary") {
    addRecords(c, GameAssetLoaderStatics::legendaryArray, unlockedLegendaries());
  } else if (currentPack == "favourite") {
    PoolChoice all;
    all.names = zenRandomNames(prefs, knownPacks());
    addRecords(all, classicRandomPictures(prefs), SIZE_MAX);
    addRecords(all, InitialLoaderStatics::dailyLevelsArray, SIZE_MAX);
    for (const auto& name : all.names) {
      auto r = all.records.find(name);
      std::string title = r != all.records.end() ? r->second->title : name;
      if (prefs.getInt(keys::isFavorite(title), 0) != 1) continue;
      c.names.push_back(name);
      if (r != all.records.end()) c.records[name] = r->second;
    }
  } else if (!currentPack.empty() && currentPack != "all") {
    ImageList pack;
    for (const auto& m : GameAssetLoaderStatics::imagesArray)
      if (m && m->packTitle == currentPack) pack.push_back(m);
    addRecords(c, pack, SIZE_MAX);
    // A pack that is not on this device plays like random play rather than showing nothing.
    if (c.names.empty()) c = zenRandomPlay(prefs, storeFallback);
  } else if (currentPack.empty()) {
    c = classicRandomPlay(prefs, storeFallback);
  } else {
    c = zenRandomPlay(prefs, storeFallback);
  }
  return c;
}

PoolFile findPoolFile(const std::string& name, const AssetFolder& assets, const AppDataFolder& appData,
                      bool exactNamesByPattern) {
  PoolFile f;
  if (name.empty()) return f;
  if (name.rfind(kPackagePoolPrefix, 0) == 0) {
    std::string path = name.substr(std::string(kPackagePoolPrefix).size());
    // Package paths come from the game's own records; still, nothing climbs out of the package.
    if (!path.empty() && path[0] != '/' && path.find("..") == std::string::npos && assets.exists(path)) {
      f.where = PoolFile::Where::Package;
      f.path = path;
    }
    return f;
  }
  auto firstMatch = [&](const std::string& pattern) {
    auto names = appData.list(pattern);
    if (!names.empty()) {
      f.where = PoolFile::Where::AppData;
      f.path = names.front();
    }
  };
  if (name[0] != '*') {
    // Pack picture names come from the content server: only a plain file name is looked up.
    if (!isSafeFileName(name)) return f;
    if (exactNamesByPattern) {
      firstMatch(name);
    } else if (appData.exists(name)) {
      f.where = PoolFile::Where::AppData;
      f.path = name;
    }
    return f;
  }
  if (name.size() > 2 && name[2] == '1') {
    std::string path = assets.findInFolder(ZenTexturesLoader::kSeason1Folder, name.substr(1));
    if (!path.empty()) {
      f.where = PoolFile::Where::Package;
      f.path = path;
    }
    return f;
  }
  firstMatch(name);
  return f;
}

Json ZenTexturesLoader::inspect() const {
  return Json{{"imagesFilenames", imagesFilenames}, {"currentIndex", currentIndex}};
}

void ZenTexturesLoader::SetNewImagesOrder() {
  Prefs prefs(engine().store());
  PoolChoice c = buildPoolFor(prefs, InitialLoaderStatics::currentPack);
  imagesFilenames = std::move(c.names);
  records = std::move(c.records);
  if (c.shuffled) engine().random().shuffle(imagesFilenames);
  currentIndex = 0;
  // A set played in its order (the daily pictures) is a pack with an end: each solved picture but
  // the last leads on to the next, and the last one finishes the pack. The others never end.
  StaticFields::currentPackLength = c.shuffled ? 0 : static_cast<int>(imagesFilenames.size());
}

TexturePtr ZenTexturesLoader::load(const std::string& name, bool exactNamesByPattern, std::string* whyNone) {
  Engine& e = engine();
  PoolFile f = findPoolFile(name, e.assets(), e.appData(), exactNamesByPattern);
  TexturePtr t;
  if (f.where == PoolFile::Where::AppData) t = e.images().appData(f.path);
  if (f.where == PoolFile::Where::Package) t = e.images().asset(f.path);
  if (f.where == PoolFile::Where::None) logLine("picture pool: no file for \"" + name + "\"");
  if (!t && whyNone) *whyNone = "The picture \"" + name + "\" is not on this device.";

  if (auto r = records.find(name); r != records.end()) {
    StaticFields::currentImage = r->second;  // its own title and pack, for its best score and favourite
  } else {
    std::string pack = name.size() > 2 ? std::string("season") + name[2] : std::string("season");
    StaticFields::currentImage = std::make_shared<ImageModel>(name, name, 0, 0, "aut", pack, true, "");
  }
  return t;
}

TexturePtr ZenTexturesLoader::GetNextTexture(std::string* whyNone) {
  if (imagesFilenames.empty()) {
    if (whyNone) *whyNone = "No season level is solved yet and no downloaded pack is chosen for random play.";
    return nullptr;
  }
  if (currentIndex >= static_cast<int>(imagesFilenames.size()) || currentIndex < 0) currentIndex = 0;
  TexturePtr t = load(imagesFilenames[static_cast<size_t>(currentIndex)], false, whyNone);
  currentIndex += 1;
  StaticFields::currentPackProgress = currentIndex;  // the position of the picture now on the board
  prepareNext();
  return t;
}

// The pool's next picture is decoded and scaled on a worker while this one is played.
void ZenTexturesLoader::prepareNext() {
  Engine& e = engine();
  const std::string& name = imagesFilenames[static_cast<size_t>(currentIndex) % imagesFilenames.size()];
  PoolFile f = findPoolFile(name, e.assets(), e.appData(), false);
  if (f.where != PoolFile::Where::None) preparePictureAhead(e, f.path, f.where == PoolFile::Where::Package, 1.1f);
}

TexturePtr ZenTexturesLoader::GetCurrentTexture(std::string* whyNone) {
  if (imagesFilenames.empty()) {
    if (whyNone) *whyNone = "No season level is solved yet and no downloaded pack is chosen for random play.";
    return nullptr;
  }
  currentIndex -= 1;
  // Before any picture was served there is no current one; the first stands in for it.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(imagesFilenames.size())) currentIndex = 0;
  TexturePtr t = load(imagesFilenames[static_cast<size_t>(currentIndex)], true, whyNone);
  currentIndex += 1;
  StaticFields::currentPackProgress = currentIndex;
  return t;
}

}  // namespace qm
