// The pro level list and the pro level file rule.
#include "pro/pro_level_list.h"

#include <algorithm>

#include "content/level_files.h"
#include "platform/files.h"
#include "platform/log.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// Regular pro level n stands at adventure level 10n, whose file rule knows the package folder and
// the three levels that use adventure pictures.
constexpr int kLastRegularProLevel = 35;
}  // namespace

// Two counters advance independently: m for regular levels, k for the lootbox order. With N = 5,
// lootbox positions 2 and 4 and the order {7}, the result is regular 1, lootbox 7, regular 2, an
// empty name, regular 3.
std::vector<std::string> buildHardcoreLevelList(int N, const std::vector<int>& lootboxPositions,
                                                const std::vector<int>& lootboxOrder, bool thumbnails) {
  std::vector<std::string> list;
  // Has to precede reserve, where a negative N would become a huge size.
  if (N <= 0) return list;
  list.reserve(static_cast<size_t>(N));
  size_t k = 0;
  int m = 1;
  for (int p = 1; p <= N; ++p) {
    bool lootbox = std::find(lootboxPositions.begin(), lootboxPositions.end(), p) != lootboxPositions.end();
    if (!lootbox) {
      list.push_back(hardcoreFileName(m++, thumbnails));
      continue;
    }
    if (k < lootboxOrder.size()) {
      list.push_back(lootboxFileName(lootboxOrder[k++], thumbnails));
    } else {
      logLine("pro level list: position " + std::to_string(p) + " is a lootbox level but the lootbox order has only " +
              std::to_string(lootboxOrder.size()) + " pictures");
      list.emplace_back();
    }
  }
  return list;
}

// A count that was never stored reads as 0 and gives an empty list.
std::vector<std::string> buildHardcoreLevelList(const Prefs& prefs, bool thumbnails) {
  return buildHardcoreLevelList(prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0),
                                prefs.getIntArray(keys::unlockedHardcoreIndexes),
                                prefs.getIntArray(keys::myLootboxOrderArray), thumbnails);
}

ProListEntry parseProListEntry(const std::string& name) {
  return {leadingLevelNumber(name), name.find("lootbox") != std::string::npos};
}

// The kind is tested before the number because the numberings overlap: lootbox 3 must not end up
// with the picture of adventure level 30. Regular level 7 maps to 70, while 36 and above get an
// empty folder and so come from app data.
ProLevelFile proLevelPicture(int number, bool isLootbox, bool isTest) {
  if (isTest) return {levelNumberText(number) + "_testLevel.jpg", "TestLevels/"};
  if (isLootbox) return {lootboxFileName(number), ""};
  if (number >= 1 && number <= kLastRegularProLevel) {
    LevelFile f = levelFileFor(number * 10);
    return {f.fileName, f.folder};
  }
  return {hardcoreFileName(number), ""};
}

ProLevelFile proLevelThumbnail(int number, bool isLootbox) {
  if (isLootbox) return {lootboxFileName(number, true), ""};
  if (number >= 1 && number <= kLastRegularProLevel) {
    LevelFile f = levelFileFor(number * 10, true);
    return {f.fileName, f.folder};
  }
  return {hardcoreFileName(number, true), ""};
}

// The two results differ in kind, a package path or a bare app data name, so the caller must pick
// the matching loader with inPackage().
std::string locateProLevelFile(const ProLevelFile& f, const AssetFolder& assets, const AppDataFolder& appData) {
  if (f.inPackage()) return assets.findInFolder(f.folder, f.fileName);
  return appData.exists(f.fileName) ? f.fileName : std::string();
}

}  // namespace qm
