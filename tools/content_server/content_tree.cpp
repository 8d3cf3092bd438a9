// Reads and checks the content tree; a malformed tree stops the server before it listens.
#include "tools/content_server/content_tree.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/content_server/url_layout.h"

namespace qm {
namespace fs = std::filesystem;

// Loads a content folder into a ContentTree and checks the shape of its JSON files on the way.
// loadContentTree() goes through lists, daily sets, authors, codes and packs in turn; readJson()
// tells a missing file from a broken one, and readNameArray() and checkPacks() test the parsed
// values. The first broken file ends the load with one reason, while tolerable gaps become notes
// for the caller. Once loaded, list() finds a list by key and returns null for an unknown one; its
// pointer aims into the tree's own map, so it is valid only while that entry exists.
const std::vector<std::string>* ContentTree::list(const std::string& key) const {
  auto it = lists.find(key);
  return it == lists.end() ? nullptr : &it->second;
}

namespace {

// Absent is kept apart from Bad because the files read through it are optional: the caller notes
// or ignores a missing one but gives up on a broken one.
enum class Read { Ok, Absent, Bad };

// `error` must not be null here or in the other helpers; loadContentTree() passes its own string
// and copies it out. On Absent, `out` keeps its former value, so callers may use it only after Ok.
Read readJson(const fs::path& path, Json& out, std::string* error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return Read::Absent;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return Read::Bad;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, a parse failure comes back as a discarded value. An empty file
  // ends up here too and counts as Bad.
  out = Json::parse(text.str(), nullptr, false);
  if (out.is_discarded()) {
    *error = path.string() + ": not valid JSON";
    return Read::Bad;
  }
  return Read::Ok;
}

// Appends to `names` as it goes, so after a failure the vector holds the entries before the bad
// one; the callers drop it then. An empty array is accepted.
bool readNameArray(const Json& json, const std::string& where, std::vector<std::string>& names, std::string* error) {
  if (!json.is_array()) {
    *error = where + ": expected a JSON array of file names";
    return false;
  }
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_string() || !isUrlSafeFileName(json[i].get_ref<const std::string&>())) {
      *error = where + ": entry " + std::to_string(i) + " (" + printable(json[i].dump()) +
               ") is not a plain file name of letters, digits and \"-._~\"";
      return false;
    }
    names.push_back(json[i].get<std::string>());
  }
  return true;
}

// A pack entry, poster or video address is either a full URL (kept) or a local name that the server turns
// into a URL; a local name must be safe to put into one.
bool checkPackName(const std::string& text, const std::string& where, std::string* error) {
  // An empty text passes as well, so a pack may leave an address blank.
  if (text.empty() || text.find("://") != std::string::npos || isUrlSafeFileName(text)) return true;
  *error = where + ": \"" + printable(text) + "\" is neither a URL nor a plain file name";
  return false;
}

// Only the fields named here are checked, and a pack may omit them; other fields pass through
// unexamined.
bool checkPacks(const Json& packs, const std::string& where, std::string* error) {
  if (!packs.is_array()) {
    *error = where + ": expected a JSON array of packs";
    return false;
  }
  for (std::size_t i = 0; i < packs.size(); ++i) {
    const Json& pack = packs[i];
    std::string at = where + " pack " + std::to_string(i);
    if (!pack.is_object()) {
      *error = at + ": expected an object";
      return false;
    }
    // Indexing a const Json object with a missing key is undefined, so contains() has to come
    // first, here and in the loop below.
    if (pack.contains("imagesIds")) {
      const Json& ids = pack["imagesIds"];
      if (!ids.is_array()) {
        *error = at + ": \"imagesIds\" must be an array";
        return false;
      }
      for (const Json& id : ids) {
        // Author id (3 characters), one separator, then the local name or a URL.
        if (!id.is_string() || id.get_ref<const std::string&>().size() < 5) {
          *error = at + ": an \"imagesIds\" entry is not author id + separator + name";
          return false;
        }
        if (!checkPackName(id.get<std::string>().substr(4), at, error)) return false;
      }
    }
    for (const char* key : {"promoVideoUrl", "promoVideoMinUrl", "posterId", "bigPosterId"}) {
      // A null value is treated like a missing key; any other non-string is refused.
      if (!pack.contains(key) || pack[key].is_null()) continue;
      if (!pack[key].is_string()) {
        *error = at + ": \"" + key + "\" must be a string";
        return false;
      }
      if (!checkPackName(pack[key].get<std::string>(), at, error)) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<ContentTree> loadContentTree(const std::string& dir, std::string* error,
                                           std::vector<std::string>* notes) {
  // Reasons are gathered here first, so the helpers can write without a null check although the
  // caller's `error` may be null.
  std::string why;
  auto bad = [&](const std::string& reason) -> std::optional<ContentTree> {
    if (error) *error = "content tree " + dir + ": " + reason;
    return std::nullopt;
  };
  auto note = [&](const std::string& line) {
    if (notes) notes->push_back(line);
  };
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return bad("not a folder");
  if (!fs::is_directory(fs::path(dir) / "files", ec)) return bad("has no files/ folder");

  ContentTree tree;
  tree.root = dir;
  fs::path listsDir = fs::path(dir) / "lists";
  if (fs::is_directory(listsDir, ec)) {
    for (const auto& entry : fs::directory_iterator(listsDir, ec)) {
      // The extension is compared exactly, so files with other endings, including ".JSON", are
      // passed over without a note.
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      Json json;
      // A file that vanished since the folder was read gives Absent and leaves `json` null, which
      // readNameArray() then refuses as not being an array.
      if (readJson(entry.path(), json, &why) == Read::Bad) return bad(why);
      std::vector<std::string> names;
      if (!readNameArray(json, entry.path().string(), names, &why)) return bad(why);
      // The stem becomes the key under which list() finds the names: season2.json is stored as
      // "season2".
      tree.lists[entry.path().stem().string()] = std::move(names);
    }
  }
  for (const char* key : {"adventure", "hardcore", "lootbox"}) {
    if (!tree.list(key)) note(std::string("no lists/") + key + ".json: its path answers 404");
  }

  // One variable serves the four files that follow. After Absent it still holds the previous
  // file's content, so it is read only in the Ok cases.
  Json json;
  switch (readJson(fs::path(dir) / "daily.json", json, &why)) {
    case Read::Bad: return bad(why);
    case Read::Absent: note("no daily.json: api/getdaily answers []"); break;
    case Read::Ok:
      if (!json.is_array()) return bad("daily.json: expected a JSON array of daily sets");
      for (std::size_t i = 0; i < json.size(); ++i) {
        std::vector<std::string> set;
        if (!readNameArray(json[i], "daily.json set " + std::to_string(i), set, &why)) return bad(why);
        // The position in the file is the set's index, so reordering daily.json changes which set
        // a given day gets.
        tree.dailySets.push_back(std::move(set));
      }
      break;
  }

  switch (readJson(fs::path(dir) / "AuthorsInfo.json", json, &why)) {
    case Read::Bad: return bad(why);
    case Read::Absent: note("no AuthorsInfo.json: files/AuthorsInfo.json answers 404"); break;
    case Read::Ok:
      if (!json.is_array()) return bad("AuthorsInfo.json: expected a JSON array of authors");
      tree.authors = json;
      break;
  }

  switch (readJson(fs::path(dir) / "codes.json", json, &why)) {
    case Read::Bad: return bad(why);
    case Read::Absent: note("no codes.json: every code answers []"); break;
    case Read::Ok:
      if (!json.is_object()) return bad("codes.json: expected a JSON object of code → answers");
      // Only the outer shape is tested: each code must map to an array, whose elements may be
      // anything.
      for (const auto& [code, answer] : json.items()) {
        if (!answer.is_array()) return bad("codes.json: the answer of \"" + printable(code) + "\" is not an array");
      }
      tree.codes = json;
      break;
  }

  switch (readJson(fs::path(dir) / "packs.json", json, &why)) {
    case Read::Bad: return bad(why);
    case Read::Absent: break;
    case Read::Ok:
      if (!checkPacks(json, "packs.json", &why)) return bad(why);
      tree.packs = json;
      break;
  }

  // Listed names without a file still get listed (the file URL answers 404); say so once.
  std::size_t missing = 0;
  std::string firstMissing;
  // Counts occurrences, not distinct names: a name in two lists without a file adds 2. Pack
  // entries are not looked at.
  auto count = [&](const std::vector<std::string>& names) {
    for (const auto& name : names) {
      if (!fs::is_regular_file(tree.filePath(name), ec)) {
        if (missing++ == 0) firstMissing = name;
      }
    }
  };
  // The map iterates in key order and the daily sets follow, so the first missing name in the note
  // is the same on each start with the same tree.
  for (const auto& [key, names] : tree.lists) count(names);
  for (const auto& set : tree.dailySets) count(set);
  if (missing > 0) {
    note(std::to_string(missing) + " listed names have no file in files/ (first: " + firstMissing + ")");
  }
  return tree;
}

}  // namespace qm
