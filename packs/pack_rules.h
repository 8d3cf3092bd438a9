// The pack screens' rules as pure functions: what a cell says, who owns a pack, what a coin pack
// costs, and what the random switch does to the list of packs in random play.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "state/records.h"
#include "state/string_lists.h"

namespace qm {

inline constexpr char kStarterPackId[] = "commontextures";
inline constexpr char kPromoPackId[] = "com.velmora.qlm.promopack";

// The stored lists are newest first: an id goes in with prependOnce.

// The description with every "(please update app)" cut out; "Another awesome levels set" when
// nothing but blanks is left.
std::string packDescriptionText(const std::string& raw);

// A pack that is not free and whose price is a plain whole number costs that many coins; any
// other price (a shop price such as "$1.99", blank, zero, absurdly long) gives none.
std::optional<int> packCoinPrice(const Pack& pack);

// Owned: unlocked (in "purchasedBundles"), or a paid pack with no coin price, which the catalogue
// counts as bought.
bool packOwned(const Pack& pack, const std::vector<std::string>& purchased);

// What the cell's price button says for a pack that is not owned: "Free" or the coin count.
std::string packPriceText(const Pack& pack);
// The details window's unlock button.
std::string packUnlockLabel(const Pack& pack);

// The random switch of an owned pack, on the stored list of packs in random play.
struct RandomSwitch {
  std::vector<std::string> list;  // the list to store (unchanged when nothing happened)
  bool changed = false;           // something to store and show
  bool added = false;             // the notice reads "added" (else "removed")
  bool starterPutBack = false;    // the list fell empty, so the starter pack stands in
};
RandomSwitch switchRandomPack(const std::vector<std::string>& enabled, const std::string& id);

// What a press on the details window's unlock button does.
enum class UnlockPress { Nothing, TooFewCoins, Download, BuyAndDownload };
UnlockPress decideUnlockPress(const Pack& pack, bool owned, bool online, bool buttonsFree, bool downloadHooked,
                              int coins);

}  // namespace qm
