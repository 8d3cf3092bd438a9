// Answers of the content API built from the tree and the URL layout; the server and the export share them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content_server/content_tree.h"
#include "tools/content_server/url_layout.h"

namespace qm {

// Between a listed entry's local name and its URL; the game skips it without reading it.
inline constexpr char kEntrySeparator = '|';

inline constexpr const char* kAdventurePath = "api/getAdventureFilenames/";
inline constexpr const char* kHardcorePath = "api/getHardcoreFilenames/";
inline constexpr const char* kLootboxPath = "api/getLootboxFilenames/";
inline constexpr const char* kSeasonPath = "api/getSeasonFilenames/";
inline constexpr const char* kAuthorsPath = "files/AuthorsInfo.json";
inline constexpr const char* kPacksPath = "files/packs.json";
inline constexpr const char* kDailyPath = "api/getdaily";
inline constexpr const char* kResetDailyPath = "api/resetdaily";
inline constexpr const char* kCheckCodePath = "api/checkcode/";

struct ListRoute {
  std::string path;  // below the base: "api/getAdventureFilenames/", "api/getSeasonFilenames/2"
  std::string key;   // the tree's list: "adventure", "season2"
};

// The adventure, pro and lootbox lists, then one season path per "season<id>" list of the tree.
std::vector<ListRoute> listRoutes(const ContentTree& tree);

// The tree's list for a season id from a request; null when there is none.
const std::vector<std::string>* seasonList(const ContentTree& tree, const std::string& seasonId);

// JSON array of listed entries: name + separator + the 30-character prefix + name. With hostile set,
// entry 0 is replaced by one whose name climbs out of the app folder (same length, so the game's
// fixed split still lands on it).
std::string listAnswer(const std::vector<std::string>& names, const UrlLayout& layout, bool hostile = false);
std::string hostileName(const std::string& name);

std::int64_t utcDayNumber();  // whole days since 1970-01-01 UTC
std::size_t dailySetIndex(std::int64_t dayNumber, std::int64_t offset, std::size_t setCount);
// JSON array of the day's picture URLs (34-character prefix + name); [] when the tree has no sets.
std::string dailyAnswer(const ContentTree& tree, const UrlLayout& layout, std::int64_t dayNumber, std::int64_t offset);

// JSON array of the code's answers, [] for an unknown code.
std::string codeAnswer(const ContentTree& tree, const std::string& code);
std::string authorsAnswer(const ContentTree& tree);
// Pack entries and video addresses given as local names become file URLs; full URLs stay.
std::string packsAnswer(const ContentTree& tree, const UrlLayout& layout);

// The same JSON cut so that no parser accepts it (the closing bracket replaced by an open object).
std::string malformJson(const std::string& json);

std::string contentTypeFor(const std::string& fileName);

}  // namespace qm
