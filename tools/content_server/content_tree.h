// The content tree on disk (lists of local names, daily sets, authors, codes, packs), read once at start.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

struct ContentTree {
  std::string root;
  // Keyed by the list file's stem: "adventure", "hardcore", "lootbox", "season2", ...
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::vector<std::string>> dailySets;
  std::optional<Json> authors;  // absent file: its path answers 404
  Json codes = Json::object();  // code text → array of answers
  std::optional<Json> packs;

  std::string filePath(const std::string& localName) const { return root + "/files/" + localName; }
  const std::vector<std::string>* list(const std::string& key) const;
};

// Empty and a reason in *error when a file of the tree is malformed or names an unsafe file; absent
// optional files are noted in *notes (one line each) and their paths answer 404.
std::optional<ContentTree> loadContentTree(const std::string& dir, std::string* error,
                                           std::vector<std::string>* notes = nullptr);

}  // namespace qm
