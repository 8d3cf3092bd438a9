// The random play rules: pure choices over what the store and the loaders hold.
#include "classic/random_play_rules.h"

#include <algorithm>

#include "classic/zen_textures_loader.h"
#include "content/pack_catalogue.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"

namespace qm {

namespace {

// A row that offers nothing to switch: a season not on the device, or one with no solved level.
bool seasonRowLocked(const std::string& season, bool downloaded, int frontier) {
  // Season "1" passes whatever its frontier. For the others the frontier is one past the last
  // solved level, so 2 is the lowest value with something to play: 2 - 1 = 1 solved level.
  return season != "1" && (!downloaded || frontier < 2);
}

}  // namespace

ImageList classicRandomPictures(const ImageList& pictures, const std::vector<std::string>& enabledPacks,
                                const ImageList& legendary, int legendaryCount, const ImageList& daily,
                                bool dailyAdded) {
  ImageList out;
  for (const auto& m : pictures)
    if (m && listHas(enabledPacks, m->packTitle)) out.push_back(m);
  // Only unlocked pictures that exist count: a stored count past the list would promise pictures
  // that are never drawn.
  const size_t unlocked = std::min(legendary.size(), static_cast<size_t>(std::max(0, legendaryCount)));
  // A negative count was raised to 0 before the cast, since as a size_t it would wrap to a huge
  // number and unlock the whole list. A null entry still uses up a place: a count of 3 with one
  // null among the first three gives two pictures.
  for (size_t i = 0; i < unlocked; ++i)
    if (legendary[i]) out.push_back(legendary[i]);
  if (dailyAdded)
    for (const auto& m : daily)
      if (m) out.push_back(m);
  return out;
}

ImageList classicRandomPictures(const Prefs& prefs) {
  return classicRandomPictures(GameAssetLoaderStatics::imagesArray, prefs.getStringArray(keys::randomEnabledPacks),
                               GameAssetLoaderStatics::legendaryArray, StaticFields::legendaryCount,
                               InitialLoaderStatics::dailyLevelsArray, StaticFields::isAddDailyToRandom);
}

int classicRandomCount(const Prefs& prefs) {
  const size_t n = classicRandomPictures(prefs).size();
  if (n > 0) return static_cast<int>(n);
  // This counts file names, five per solved season level, so two solved levels of season 1 alone
  // give 10. zenRandomPool only reads the preferences, so showing a count never changes
  // "randomSeasons" as buildImagesPool can.
  return static_cast<int>(zenRandomPool(prefs, knownPacks()).size());
}

std::string ofLevelsText(int count) { return "of " + std::to_string(count) + " levels"; }
std::string randomOfLevelsText(int count) { return "random " + ofLevelsText(count); }

bool seasonInRandomPlay(const std::string& season, bool listed, bool downloaded, bool touched) {
  // The frontier is not asked for here: a season without a solved level may take part, but adds no
  // names to the pool.
  return (season == "1" || downloaded) && (listed || !touched);
}

bool packInRandomPlay(bool listed, bool touched) { return listed || !touched; }

RandomRowLook seasonRowLook(const std::string& season, bool listed, bool downloaded, bool touched, int frontier) {
  // The lock is tested first, or an untouched season that is not downloaded would show as On.
  if (seasonRowLocked(season, downloaded, frontier)) return RandomRowLook::Locked;
  return listed || !touched ? RandomRowLook::On : RandomRowLook::Off;
}

RandomRowPress seasonRowPress(const std::string& season, bool listed, bool downloaded, bool touched, int frontier) {
  if (seasonRowLocked(season, downloaded, frontier)) return RandomRowPress::Refused;
  return packRowPress(listed, touched);
}

bool storeRowPress(Prefs& prefs, RandomRowPress press, const std::string& listKey, const std::string& touchedKey,
                   const std::string& id, bool addInFront) {
  std::vector<std::string> list = prefs.getStringArray(listKey);
  bool tick = false;
  switch (press) {
    case RandomRowPress::Refused:
      // Leaves before the save, so a refused press writes nothing.
      return false;
    case RandomRowPress::FirstTouchOff:
      // The list stays as it is: for an unlisted id the flag alone turns the row off, because
      // "never touched" no longer holds.
      prefs.setBool(touchedKey, true);
      break;
    case RandomRowPress::Add:
      // No search for a duplicate is needed with a press from packRowPress, which answers Add only
      // for an id that is not listed.
      list.insert(addInFront ? list.begin() : list.end(), id);
      prefs.setStringArray(listKey, list);
      tick = true;
      break;
    case RandomRowPress::Remove:
      list.erase(std::remove(list.begin(), list.end(), id), list.end());
      prefs.setStringArray(listKey, list);
      break;
  }
  prefs.save();
  return tick;
}

RandomRowPress packRowPress(bool listed, bool touched) {
  // Being listed counts only from the second touch on. An unlisted row goes FirstTouchOff, then
  // Add, then Remove, then Add again.
  if (!touched) return RandomRowPress::FirstTouchOff;
  return listed ? RandomRowPress::Remove : RandomRowPress::Add;
}

}  // namespace qm
