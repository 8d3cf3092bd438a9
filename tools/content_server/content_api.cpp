// List, daily, code, author and pack answers of the content API.
#include "tools/content_server/content_api.h"

#include <chrono>

namespace qm {

// Builds the content API's answers as JSON text from a ContentTree, with a UrlLayout turning file
// names into URLs. listRoutes pairs each list present with its path, taking a season's id from
// what follows "season" in its key. The answer functions keep no state and leave the tree
// unchanged; the caller passes in the day number, which utcDayNumber reads from the clock.
std::vector<ListRoute> listRoutes(const ContentTree& tree) {
  std::vector<ListRoute> routes;
  if (tree.list("adventure")) routes.push_back({kAdventurePath, "adventure"});
  if (tree.list("hardcore")) routes.push_back({kHardcorePath, "hardcore"});
  if (tree.list("lootbox")) routes.push_back({kLootboxPath, "lootbox"});
  for (const auto& [key, names] : tree.lists) {
    if (key.size() > 6 && key.starts_with("season")) routes.push_back({kSeasonPath + key.substr(6), key});
  }
  return routes;
}

// An empty id is refused, as it would otherwise look up the bare key "season".
const std::vector<std::string>* seasonList(const ContentTree& tree, const std::string& seasonId) {
  if (seasonId.empty()) return nullptr;
  return tree.list("season" + seasonId);
}

// The prefix has ten characters and replaces the first ten of a longer name, so the length stays
// the same. Shorter names are kept whole after it.
std::string hostileName(const std::string& name) {
  if (name.size() > 10) return "../../evil" + name.substr(10);
  return "../../evil_" + name;
}

std::string listAnswer(const std::vector<std::string>& names, const UrlLayout& layout, bool hostile) {
  Json entries = Json::array();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only the first entry is altered, and its URL is built from the altered name too.
    const std::string name = hostile && i == 0 ? hostileName(names[i]) : names[i];
    entries.push_back(name + kEntrySeparator + layout.fileUrl(name));
  }
  return entries.dump();
}

std::int64_t utcDayNumber() {
  using namespace std::chrono;
  return floor<days>(system_clock::now()).time_since_epoch().count();
}

std::size_t dailySetIndex(std::int64_t dayNumber, std::int64_t offset, std::size_t setCount) {
  if (setCount == 0) return 0;
  auto n = static_cast<std::int64_t>(setCount);
  // In C++ the remainder of a negative number is negative, hence the second step. Day 3 with
  // offset -5 and 7 sets gives -2, then 5.
  return static_cast<std::size_t>((((dayNumber + offset) % n) + n) % n);
}

std::string dailyAnswer(const ContentTree& tree, const UrlLayout& layout, std::int64_t dayNumber, std::int64_t offset) {
  Json urls = Json::array();
  if (!tree.dailySets.empty()) {
    for (const auto& name : tree.dailySets[dailySetIndex(dayNumber, offset, tree.dailySets.size())]) {
      urls.push_back(layout.dailyUrl(name));
    }
  }
  return urls.dump();
}

std::string codeAnswer(const ContentTree& tree, const std::string& code) {
  auto it = tree.codes.find(code);
  return it == tree.codes.end() ? "[]" : it->dump();
}

std::string authorsAnswer(const ContentTree& tree) { return tree.authors ? tree.authors->dump() : "[]"; }

std::string packsAnswer(const ContentTree& tree, const UrlLayout& layout) {
  if (!tree.packs) return "[]";
  // Works on a copy, so the tree keeps its plain file names.
  Json packs = *tree.packs;
  auto urlOf = [&](const std::string& text) {
    // Empty texts and complete URLs pass through unchanged.
    return text.empty() || text.find("://") != std::string::npos ? text : layout.fileUrl(text);
  };
  for (Json& pack : packs) {
    if (pack.contains("imagesIds")) {
      for (Json& id : pack["imagesIds"]) {
        const std::string entry = id.get<std::string>();
        // The first four characters are a prefix that stays in front of the URL. An entry must
        // have at least four, or substr throws.
        id = entry.substr(0, 4) + urlOf(entry.substr(4));
      }
    }
    for (const char* key : {"promoVideoUrl", "promoVideoMinUrl", "posterId", "bigPosterId"}) {
      if (pack.contains(key) && pack[key].is_string()) pack[key] = urlOf(pack[key].get<std::string>());
    }
  }
  return packs.dump();
}

// Drops the closing bracket and opens an object that never ends, so "[1]" becomes "[1,{" and
// cannot be parsed.
std::string malformJson(const std::string& json) {
  std::string out = json;
  if (!out.empty() && (out.back() == ']' || out.back() == '}')) out.pop_back();
  return out + ",{";
}

// Looks at the text after the last dot, ignoring ASCII case. A name without a dot gets the general
// binary type.
std::string contentTypeFor(const std::string& fileName) {
  auto dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? "" : fileName.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "json") return "application/json";
  return "application/octet-stream";
}

}  // namespace qm
