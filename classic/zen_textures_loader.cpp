// ZenTexturesLoader: the pool is a list of file names; pictures are decoded one at a time as they are served.
#include "classic/zen_textures_loader.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Pack picture ids carry a 34-character address prefix before the file name.
constexpr size_t kPackIdPrefix = 34;

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

void addSeasonNames(std::vector<std::string>& added, const std::string& season, int currentLevel) {
  for (int level = 1; level < currentLevel; ++level)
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

std::vector<std::string> buildImagesPool(Prefs& prefs, const OptionalPackList& packs) {
  std::vector<std::string> pool;

  std::vector<std::string> seasons{"1"};
  for (auto& s : prefs.getStringArray(keys::downloadedSeasons))
    // A season listed twice (or season 1 listed at all) would weigh twice in the shuffle.
    if (!s.empty() && !contains(seasons, s)) seasons.push_back(s);
  std::vector<std::string> randomSeasons = prefs.getStringArray(keys::randomSeasons);
  for (const auto& season : seasons) {
    bool takesPart = contains(randomSeasons, season) || !prefs.getBool(keys::seasonRandomChanged(season), false);
    if (!takesPart) continue;
    std::vector<std::string> added;
    addSeasonNames(added, season, prefs.getInt(keys::seasonCurrentLevel(season), defaults::seasonCurrentLevel));
    putInFront(pool, std::move(added));
  }

  if (packs) {
    std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
    std::vector<std::string> chosen = prefs.getStringArray(keys::randomOldPacks);
    for (const auto& pack : *packs) {
      if (!pack) continue;
      const std::string& id = pack->packPurchaseId;
      if (!contains(downloaded, id)) continue;
      if (!contains(chosen, id) && prefs.getBool(keys::packRandomChanged(id), false)) continue;
      std::vector<std::string> added;
      for (const auto& entry : pack->imagesIds) {
        if (entry.size() <= kPackIdPrefix) {
          logLine("picture pool: pack \"" + id + "\" lists \"" + entry + "\", too short to hold a file name; skipped");
          continue;
        }
        added.push_back(entry.substr(kPackIdPrefix));
      }
      putInFront(pool, std::move(added));
    }
  }

  if (pool.empty()) {
    std::vector<std::string> added;
    addSeasonNames(added, "1", prefs.getInt(keys::seasonCurrentLevel(1), defaults::season1CurrentLevelClassicPool));
    putInFront(pool, std::move(added));
    std::vector<std::string> stored{"1"};
    stored.insert(stored.end(), randomSeasons.begin(), randomSeasons.end());
    prefs.setStringArray(keys::randomSeasons, stored);
    prefs.save();
  }
  return pool;
}

PoolFile findPoolFile(const std::string& name, const AssetFolder& assets, const AppDataFolder& appData,
                      bool exactNamesByPattern) {
  PoolFile f;
  if (name.empty()) return f;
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
  imagesFilenames = buildImagesPool(prefs, InitialLoaderStatics::packsArray);
  engine().random().shuffle(imagesFilenames);
  currentIndex = 0;
}

TexturePtr ZenTexturesLoader::load(const std::string& name, bool exactNamesByPattern, std::string* whyNone) {
  Engine& e = engine();
  PoolFile f = findPoolFile(name, e.assets(), e.appData(), exactNamesByPattern);
  TexturePtr t;
  if (f.where == PoolFile::Where::AppData) t = e.images().appData(f.path);
  if (f.where == PoolFile::Where::Package) t = e.images().asset(f.path);
  if (f.where == PoolFile::Where::None) logLine("picture pool: no file for \"" + name + "\"");
  if (!t && whyNone) *whyNone = "The picture \"" + name + "\" is not on this device.";

  std::string pack = name.size() > 2 ? std::string("season") + name[2] : std::string("season");
  StaticFields::currentImage = std::make_shared<ImageModel>(name, name, 0, 0, "aut", pack, true, "");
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
  return t;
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
  return t;
}

}  // namespace qm
