// The edits every screen makes to the store's string arrays (owned packs, seasons, random play lists),
// written once.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace qm {

inline bool listHas(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Every copy of `id` gone.
inline void removeAll(std::vector<std::string>& list, const std::string& id) {
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// `id` once, at the front; the order of the others is kept.
inline std::vector<std::string> prependOnce(std::vector<std::string> list, const std::string& id) {
  removeAll(list, id);
  list.insert(list.begin(), id);
  return list;
}

}  // namespace qm
