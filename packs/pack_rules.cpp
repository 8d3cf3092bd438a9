// Pack rules: texts, ownership, coin prices and the never-empty random list.
#include "packs/pack_rules.h"

#include <algorithm>

namespace qm {

// These are pure decisions over a pack record and lists the caller passes in; nothing here touches
// the store. packCoinPrice is the base of most of them: ownership, both button texts and the
// unlock press ask it whether a pack costs coins. The random switch and the unlock press return a
// result that the caller has to carry out. The description is cleaned in a loop that searches on
// from each cut.
std::string packDescriptionText(const std::string& raw) {
  static const std::string kUpdate = "(please update app)";
  std::string text = raw;
  for (size_t at = text.find(kUpdate); at != std::string::npos; at = text.find(kUpdate, at)) text.erase(at, kUpdate.size());
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "Another awesome levels set";
  return text;
}

std::optional<int> packCoinPrice(const Pack& pack) {
  if (pack.isFree) return std::nullopt;
  const std::string& p = pack.price;
  // Seven digits is far beyond any coin count a player reaches, and keeps the sum inside an int.
  if (p.empty() || p.size() > 7 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Cannot throw or overflow after the checks above: at most 7 digits arrive here. "250" gives
  // 250, while "0" drops out below.
  int n = std::stoi(p);
  if (n <= 0) return std::nullopt;
  return n;
}

bool packOwned(const Pack& pack, const std::vector<std::string>& purchased) {
  if (listHas(purchased, pack.packPurchaseId)) return true;
  return !pack.isFree && !packCoinPrice(pack);
}

std::string packPriceText(const Pack& pack) {
  if (auto coins = packCoinPrice(pack)) return std::to_string(*coins);
  return "Free";
}

std::string packUnlockLabel(const Pack& pack) {
  if (auto coins = packCoinPrice(pack)) return "unlock for " + std::to_string(*coins);
  return "unlock for free";
}

RandomSwitch switchRandomPack(const std::vector<std::string>& enabled, const std::string& id) {
  RandomSwitch r;
  r.list = enabled;
  if (!listHas(enabled, id)) {
    r.list.push_back(id);
    r.changed = r.added = true;
    return r;
  }
  std::vector<std::string> rest;
  for (const auto& p : enabled)
    if (p != id) rest.push_back(p);
  // The promo pack alone does not count as something to play. Switching "a" off in {"a", promo}
  // leaves {promo}, so the list becomes just the starter pack.
  const bool nothingLeft = rest.empty() || std::all_of(rest.begin(), rest.end(), [](const std::string& p) {
                             return p == kPromoPackId;
                           });
  if (nothingLeft) {
    // The starter pack is what random play falls back on: it cannot be switched off alone.
    if (id == kStarterPackId) return r;
    r.list = {kStarterPackId};
    r.starterPutBack = true;
  } else {
    r.list = std::move(rest);
  }
  r.changed = true;
  return r;
}

UnlockPress decideUnlockPress(const Pack& pack, bool owned, bool online, bool buttonsFree, bool downloadHooked,
                              int coins) {
  if (!buttonsFree || !online || downloadHooked) return UnlockPress::Nothing;
  // Ownership is tested before the price, so an owned pack downloads without coins being asked
  // for.
  if (owned) return UnlockPress::Download;
  if (pack.isFree) return UnlockPress::Download;
  auto price = packCoinPrice(pack);
  if (!price) return UnlockPress::Nothing;
  return coins >= *price ? UnlockPress::BuyAndDownload : UnlockPress::TooFewCoins;
}

}  // namespace qm
