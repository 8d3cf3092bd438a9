// The pro level list (regular and lootbox levels in the order they were earned) and where the
// picture of a pro level lives. The menu, the selection window and the results window all call these.
#pragma once
#include <string>
#include <vector>

namespace qm {

class Prefs;
class AssetFolder;
class AppDataFolder;

// One name per list position 1 … N: a lootbox position takes the next number of the lootbox order,
// every other position the next regular number, so regular levels keep their own numbering 1, 2, 3 …
// A lootbox position the order cannot name (the order is shorter) stays an empty name, logged, so
// the positions after it keep their places.
std::vector<std::string> buildHardcoreLevelList(int N, const std::vector<int>& lootboxPositions,
                                                const std::vector<int>& lootboxOrder, bool thumbnails);
// The same from "unlockedHardcoreLevelsNumber", "unlockedHardcoreIndexes" and "myLootboxOrderArray".
std::vector<std::string> buildHardcoreLevelList(const Prefs& prefs, bool thumbnails);

// What a list name says: the number in its first three characters (0 when they are no number) and
// whether it is a lootbox level.
struct ProListEntry {
  int number = 0;
  bool isLootbox = false;
};
ProListEntry parseProListEntry(const std::string& name);

// A level picture: a file in a package folder, or in the app data folder when folder is empty.
struct ProLevelFile {
  std::string fileName;
  std::string folder;  // "Hardcore/", "TestLevels/", "Hardcore/Thumbs/"; empty: app data folder
  bool inPackage() const { return !folder.empty(); }
};
// Regular levels 1–5 ship in the package, later ones are downloaded; 33, 34 and 35 were never made
// as pro pictures and use the adventure pictures 330, 340 and 350. The test level ships in "TestLevels/".
ProLevelFile proLevelPicture(int number, bool isLootbox, bool isTest);
ProLevelFile proLevelThumbnail(int number, bool isLootbox);
// The package path or app data name of the file; empty when it is not there.
std::string locateProLevelFile(const ProLevelFile& f, const AssetFolder& assets, const AppDataFolder& appData);

}  // namespace qm
