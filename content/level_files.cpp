// Level file names, listed entries and the level-to-file rule.
#include "content/level_files.h"

#include <cctype>
#include <cstdio>

#include "platform/files.h"
#include "platform/log.h"

namespace qm {

// The lengths hold for three-digit numbers: "001_lootbox.jpg" has 15 characters, and "_thumb" adds
// 6 to make 21.
int listedNameLength(EntryKind kind, bool thumb) {
  switch (kind) {
    case EntryKind::Adventure: return thumb ? 28 : 22;
    case EntryKind::Hardcore: return thumb ? 27 : 21;
    case EntryKind::Lootbox: return thumb ? 21 : 15;
    case EntryKind::Season: return thumb ? 20 : 14;
  }
  return 0;
}

std::optional<ListedEntry> splitListedEntry(const std::string& entry, EntryKind kind) {
  bool thumb = entry.find("thumb") != std::string::npos;
  size_t nameLength = static_cast<size_t>(listedNameLength(kind, thumb));
  // A name, the separator and at least one character of URL.
  if (entry.size() < nameLength + 2) {
    logLine("listed entry too short: \"" + entry + "\"");
    return std::nullopt;
  }
  ListedEntry out;
  out.name = entry.substr(0, nameLength);
  // The separator is skipped whatever character it is: a full-size lootbox entry has its name at 0
  // to 14, the separator at 15 and the URL from 16.
  out.url = entry.substr(nameLength + 1);
  out.isThumb = thumb;
  if (!isSafeFileName(out.name)) return std::nullopt;  // logs the refusal itself
  return out;
}

std::string levelNumberText(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

std::string adventureFileName(int n, bool thumb) {
  return levelNumberText(n) + (thumb ? "_adventureLevel_thumb.jpg" : "_adventureLevel.jpg");
}

std::string hardcoreFileName(int k, bool thumb) {
  return levelNumberText(k) + (thumb ? "_hardcoreLevel_thumb.jpg" : "_hardcoreLevel.jpg");
}

std::string lootboxFileName(int k, bool thumb) { return levelNumberText(k) + (thumb ? "_lootbox_thumb.jpg" : "_lootbox.jpg"); }

int leadingLevelNumber(const std::string& name) {
  if (name.size() < 3) return 0;
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned copy.
    unsigned char c = static_cast<unsigned char>(name[static_cast<size_t>(i)]);
    if (!std::isdigit(c)) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<int> lastDownloadedLevelFor(const std::string& fileName, bool isHardcore) {
  if (fileName.find("thumb") != std::string::npos) return std::nullopt;
  int n = leadingLevelNumber(fileName);
  // Catches both a name without three leading digits and one that starts with "000".
  if (n < 1) return std::nullopt;
  return isHardcore ? n * 10 : n;
}

std::vector<std::string> mergeLevelLists(const std::vector<std::string>& hardcore,
                                         const std::vector<std::string>& adventure) {
  std::vector<std::string> merged;
  merged.reserve(hardcore.size() + adventure.size());
  size_t p = 0, a = 0;
  for (size_t k = 0; k < hardcore.size() + adventure.size(); ++k) {
    bool proPlace = k % 20 == 18 || k % 20 == 19;
    // The loop runs once per entry of both lists, so when adventure has run out hardcore still has
    // one left. With 4 hardcore and 18 adventure entries, places 18 and 19 take two hardcore
    // entries by rule, and 20 and 21 take the others because adventure is empty.
    if ((proPlace && p < hardcore.size()) || a >= adventure.size())
      merged.push_back(hardcore[p++]);
    else
      merged.push_back(adventure[a++]);
  }
  return merged;
}

LevelFile levelFileFor(int level, bool thumb) {
  LevelFile f;
  // Level 320 gives pro picture 32, while 330 and 360 fall through to their adventure files.
  bool proPicture = level % 10 == 0 && level < 360 && level != 330 && level != 340 && level != 350;
  if (proPicture) {
    int k = level / 10;
    f.fileName = hardcoreFileName(k, thumb);
    f.isHardcore = true;
    // Pro pictures 1 to 5 are levels 10 to 50, the same packaged range as the adventure branch.
    // Level 60 keeps an empty folder, so "006_hardcoreLevel.jpg" is looked for in app data.
    if (k <= 5) f.folder = thumb ? "Hardcore/Thumbs/" : "Hardcore/";
  } else {
    f.fileName = adventureFileName(level, thumb);
    if (level <= 50) f.folder = thumb ? "Season1/Thumbs/" : "Season1/";
  }
  return f;
}

LevelFileLocation locateLevelFile(int level, const AssetFolder& assets, const AppDataFolder& appData, bool thumb) {
  LevelFile f = levelFileFor(level, thumb);
  LevelFileLocation loc;
  // Set even when the file is not found, so a caller can tell a picture missing from the package
  // from one not yet downloaded.
  loc.inPackage = f.inPackage();
  if (f.inPackage()) {
    loc.path = assets.findInFolder(f.folder, f.fileName);
  } else if (appData.exists(f.fileName)) {
    loc.path = f.fileName;
  }
  return loc;
}

std::string fileNameFromUrl(const std::string& url) {
  // A URL of exactly 30 characters is all prefix and is refused too; an empty one returns without
  // logging.
  if (url.size() <= kFileUrlPrefixLength) {
    if (!url.empty()) logLine("file URL of " + std::to_string(url.size()) + " characters holds no local name");
    return {};
  }
  std::string name = url.substr(kFileUrlPrefixLength);
  return isSafeFileName(name) ? name : std::string();  // logs the refusal itself
}

}  // namespace qm
