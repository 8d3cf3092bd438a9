// Level file names, listed entries and the level-to-file rule: the pure rules every screen and loader shares.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qm {

class AssetFolder;
class AppDataFolder;

// The kinds of listed entries; each has fixed name lengths, so the URL starts at a fixed place.
enum class EntryKind { Adventure, Hardcore, Lootbox, Season };

struct ListedEntry {
  std::string name;  // local file name
  std::string url;   // full URL of the file
  bool isThumb = false;
};

// Name length of a full-size or thumbnail entry of a kind; the separator follows it.
int listedNameLength(EntryKind kind, bool thumb);

// Splits one listed entry: name of the kind's length, one separator, then the URL. An entry is a
// thumbnail entry when "thumb" occurs anywhere in it. Empty when the entry is too short to hold a
// name, a separator and a URL, or when its name is not a plain file name (logged).
std::optional<ListedEntry> splitListedEntry(const std::string& entry, EntryKind kind);

// The level number written with at least three digits, zeros in front (7 → "007", 1234 → "1234").
std::string levelNumberText(int n);
std::string adventureFileName(int n, bool thumb = false);
std::string hardcoreFileName(int k, bool thumb = false);
std::string lootboxFileName(int k, bool thumb = false);

// The first three characters read as a number; 0 when they are not three digits.
int leadingLevelNumber(const std::string& name);

// What a saved or found full-size level file says about "lastDownloadedClassicLevelNumber":
// n for an adventure file, n × 10 for a pro file (pro level n stands at adventure level 10n);
// nothing for thumbnails and names without a level number.
std::optional<int> lastDownloadedLevelFor(const std::string& fileName, bool isHardcore);

// The merged download list: in every 20 entries, 18 adventure entries (9 levels), then the 2 entries
// of one pro level. When one list runs out the other fills the remaining places, so no entry is
// read past its list's end and none is dropped.
std::vector<std::string> mergeLevelLists(const std::vector<std::string>& hardcore,
                                         const std::vector<std::string>& adventure);

// Where the picture of adventure level L lives. Multiples of 10 below 360 are pro pictures
// (level/10), except 330, 340 and 350, which were never pro levels.
struct LevelFile {
  std::string fileName;  // "041_adventureLevel.jpg"
  std::string folder;    // package folder ("Season1/", "Hardcore/"); empty for the app data folder
  bool isHardcore = false;
  bool inPackage() const { return !folder.empty(); }
};
LevelFile levelFileFor(int level, bool thumb = false);

// Path of the file for level L: the package path when it is packaged ("Season1/041_adventureLevel.jpg",
// found by listing the folder), the file name in the app data folder otherwise; empty when the file is
// not there (not yet downloaded, or missing from the package).
struct LevelFileLocation {
  std::string path;
  bool inPackage = false;
  bool found() const { return !path.empty(); }
};
LevelFileLocation locateLevelFile(int level, const AssetFolder& assets, const AppDataFolder& appData,
                                  bool thumb = false);

// The local name of a pack file (a pack video) from its URL: the URL from character 30 on, where the
// content server's file prefix ends. Empty when the URL is no longer than that or the rest is not a
// plain file name (logged).
inline constexpr size_t kFileUrlPrefixLength = 30;
std::string fileNameFromUrl(const std::string& url);

}  // namespace qm
