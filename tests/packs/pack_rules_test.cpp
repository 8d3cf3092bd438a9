// The pack screens' rules: descriptions, prices and ownership, the loading percent, the random
// switch's never-empty list and the unlock press.
#include <gtest/gtest.h>

#include "classic/random_play_rules.h"
#include "content/pack_loader.h"
#include "packs/pack_rules.h"

namespace qm {
namespace {

using List = std::vector<std::string>;

// The default id "p" is the one the ownership cases look for in the purchased list.
Pack pack(bool isFree, const std::string& price, const std::string& id = "p") {
  Pack p(id, "P", "");
  p.isFree = isFree;
  p.price = price;
  return p;
}

TEST(PackRules, DescriptionDropsTheUpdateNoteAndNeverShowsBlank) {
  // Each copy of the note is cut out and nothing else is trimmed, so "Sunbeams " keeps its
  // trailing space. The blank check comes after the cut: " (please update app) " leaves two
  // spaces, which count as blank and give the stock text. An incomplete note is ordinary text and
  // stays.
  const std::pair<const char*, const char*> cases[] = {
      {"Sunbeams (please update app)", "Sunbeams "},
      {"(please update app)A(please update app)B", "AB"},
      {"(please update app)", "Another awesome levels set"},
      {" (please update app) ", "Another awesome levels set"},
      {"", "Another awesome levels set"},
      {"(please update", "(please update"},
  };
  for (auto [raw, shown] : cases) EXPECT_EQ(packDescriptionText(raw), shown) << raw;
}

TEST(PackRules, PricesAndOwnership) {
  struct Case {
    bool isFree;
    const char* price;
    bool purchased;
    std::optional<int> coins;
    bool owned;
    const char* priceText;
    const char* unlock;
  };
  // Only a whole number above zero that fits an int is a coin price; other texts give nullopt, and
  // the price then reads "Free". A pack that is not free and has no coin price is owned even
  // though the purchased list lacks it, while a free pack is not owned until it is listed.
  const Case cases[] = {
      {true, "", false, std::nullopt, false, "Free", "unlock for free"},
      {true, "300", false, std::nullopt, false, "Free", "unlock for free"},  // free wins over a price
      {false, "300", false, 300, false, "300", "unlock for 300"},
      {false, "300", true, 300, true, "300", "unlock for 300"},
      {false, "$1.99", false, std::nullopt, true, "Free", "unlock for free"},  // a shop price: counts as bought
      {false, "", false, std::nullopt, true, "Free", "unlock for free"},
      {false, "0", false, std::nullopt, true, "Free", "unlock for free"},
      {false, "-5", false, std::nullopt, true, "Free", "unlock for free"},
      {false, "99999999999", false, std::nullopt, true, "Free", "unlock for free"},  // would overflow
      {false, "9999999", false, 9999999, false, "9999999", "unlock for 9999999"},
  };
  for (const Case& c : cases) {
    Pack p = pack(c.isFree, c.price);
    // Both lists hold "other", so a list that merely has entries does not make the pack owned.
    const List purchased = c.purchased ? List{"other", "p"} : List{"other"};
    EXPECT_EQ(packCoinPrice(p), c.coins) << c.price;
    EXPECT_EQ(packOwned(p, purchased), c.owned) << c.isFree << " " << c.price;
    EXPECT_EQ(packPriceText(p), c.priceText) << c.price;
    EXPECT_EQ(packUnlockLabel(p), c.unlock) << c.price;
  }
}

TEST(PackRules, LoadingPercentRoundsUpWithoutFloatNoise) {
  // 3/7 is 42.86 percent and shows 43, and 1/1000 already shows 1. The float nearest 1/10 lies
  // slightly above it, so a plain ceiling of a hundred times that value could give 11 instead of
  // 10. Values outside 0 to 1 are clamped, as 1.5 and -0.2 show.
  const std::pair<float, int> cases[] = {
      {0.f, 0},      {3.f / 7, 43}, {1.f / 10, 10}, {7.f / 10, 70}, {29.f / 100, 29},
      {1.f / 1000, 1}, {1.f, 100},  {1.5f, 100},    {-0.2f, 0},
  };
  for (auto [p, percent] : cases) EXPECT_EQ(loadingPercent(p), percent) << p;
  EXPECT_EQ(loadingText(3.f / 7), "Loading 43%");
  EXPECT_EQ(loadingText(0), "Loading 0%");
}

TEST(PackRules, RandomSwitchNeverLeavesRandomPlayEmpty) {
  struct Case {
    const char* what;
    List before;
    std::string id;
    bool changed, added, starterPutBack;
    List after;
  };
  // The promo pack does not count as something to play. Taking "a" from {promo, a} leaves only the
  // promo pack, so the result is the starter pack alone and the promo entry goes too. For the same
  // reason the starter cannot be removed when only the promo pack stands beside it; the list then
  // comes back untouched with changed false.
  const Case cases[] = {
      {"add", {"commontextures"}, "a", true, true, false, {"commontextures", "a"}},
      {"add to nothing", {}, "a", true, true, false, {"a"}},
      {"remove", {"commontextures", "a"}, "a", true, false, false, {"commontextures"}},
      {"remove every copy", {"a", "b", "a"}, "a", true, false, false, {"b"}},
      {"remove the last", {"a"}, "a", true, false, true, {"commontextures"}},
      {"remove the last beside the promo pack", {"com.velmora.qlm.promopack", "a"}, "a", true, false, true,
       {"commontextures"}},
      {"starter alone stays", {"commontextures"}, "commontextures", false, false, false, {"commontextures"}},
      {"starter beside the promo pack stays", {"commontextures", "com.velmora.qlm.promopack"}, "commontextures", false,
       false, false, {"commontextures", "com.velmora.qlm.promopack"}},
      {"starter beside another goes", {"commontextures", "a"}, "commontextures", true, false, false, {"a"}},
  };
  for (const Case& c : cases) {
    RandomSwitch s = switchRandomPack(c.before, c.id);
    EXPECT_EQ(s.changed, c.changed) << c.what;
    EXPECT_EQ(s.added, c.added) << c.what;
    EXPECT_EQ(s.starterPutBack, c.starterPutBack) << c.what;
    EXPECT_EQ(s.list, c.after) << c.what;
  }
}

TEST(PackRules, RandomPictureCountTakesEnabledPacksAndLegendaries) {
  // Only the pack id matters to the count; the other arguments are filler.
  auto picture = [](const std::string& pack) { return std::make_shared<ImageModel>("t", "u", 1, 1, "a", pack, false); };
  const std::vector<ImageModelPtr> pictures{picture("a"), picture("b"), picture("a"), nullptr};
  const std::vector<ImageModelPtr> legendary{picture("legendary"), picture("legendary"), picture("legendary")};
  auto count = [&](const std::vector<std::string>& enabled, int legendaryCount) {
    return classicRandomPictures(pictures, enabled, legendary, legendaryCount, {}, false).size();
  };
  // Two pictures belong to "a", the null entry is skipped and three legendaries are added: 5. A
  // legendary count of -1 adds none, so "a" and "b" together give 3.
  EXPECT_EQ(count({"a"}, 3), 5u);
  EXPECT_EQ(count({}, 0), 0u);
  EXPECT_EQ(count({"a", "b"}, -1), 3u);
}

TEST(PackRules, UnlockPress) {
  // The cases keep pointers to these packs, so they must outlive the table.
  const Pack free = pack(true, ""), coins = pack(false, "300"), shop = pack(false, "$1");
  // The member free says whether the buttons may be pressed, not whether the pack costs nothing;
  // that comes from p. The member hooked means a download is already running.
  struct Case {
    const char* what;
    const Pack* p;
    bool owned, online, free, hooked;
    int coins;
    UnlockPress press;
  };
  // Being offline or having the buttons held stops a press before coins matter: 1000 coins offline
  // still give Nothing. An exact 300 is enough and 299 is not. An owned coin pack downloads again
  // with 0 coins, so it is never charged twice.
  const Case cases[] = {
      {"free", &free, false, true, true, false, 0, UnlockPress::Download},
      {"offline", &free, false, false, true, false, 0, UnlockPress::Nothing},
      {"buttons held", &free, false, true, false, false, 0, UnlockPress::Nothing},
      {"already downloading", &free, false, true, true, true, 0, UnlockPress::Nothing},
      {"coins enough", &coins, false, true, true, false, 300, UnlockPress::BuyAndDownload},
      {"coins short by one", &coins, false, true, true, false, 299, UnlockPress::TooFewCoins},
      {"coins, offline", &coins, false, false, true, false, 1000, UnlockPress::Nothing},
      {"bought, download again", &coins, true, true, true, false, 0, UnlockPress::Download},
      {"shop price", &shop, false, true, true, false, 1000, UnlockPress::Nothing},
  };
  // Ownership is passed in from the case rather than worked out by packOwned, which is how the
  // shop-priced pack can be tried as not owned.
  for (const Case& c : cases)
    EXPECT_EQ(decideUnlockPress(*c.p, c.owned, c.online, c.free, c.hooked, c.coins), c.press) << c.what;
}

}  // namespace
}  // namespace qm
