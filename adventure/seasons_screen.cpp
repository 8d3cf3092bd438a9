// The seasons screen's layout: the counters, and one card per season with its cover, stars, price and
// download bar; SeasonsScreenHandler and the cards' SeasonButtonHandlers run it.
#include "adventure/seasons_screen.h"

#include <algorithm>

#include "adventure/adventure_layout.h"
#include "adventure/season_button_handler.h"
#include "adventure/season_rules.h"
#include "adventure/seasons_screen_handler.h"
#include "feedback/audio_handler.h"
#include "feedback/spring_button.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"

namespace qm {

using namespace adventure_ui;

namespace {

// A pill with an icon and a number, as the counters at the top show them.
Element& counterPill(const Layout& L, Element& parent, const std::string& name, const std::string& icon,
                     const std::string& textName, Vec3 at) {
  Element& pill = L.panel(parent, name, {360, 110}, at, {1, 1, 1, 0.12f}, 55);
  L.image(pill, name + "Icon", icon, {72, 72}, {-120, 0, 0});
  Element& text = L.label(pill, textName, "0", 56, {50, 0, 0});
  text.setSize({230, 80});
  return pill;
}

void addSeasonCard(const Layout& L, Element& parent, const std::string& n, Vec2 size, Vec3 at,
                   SeasonsScreenHandler* screen) {
  Element& holder = L.node(parent, "SeasonCardHolder" + n, size, at);
  Element& card = L.node(holder, "SeasonCard" + n, size);
  card.raycastTarget = true;
  card.onClick = [screen, n] { screen->OnClickSeason(n); };
  card.addComponent<SpringButton>();
  L.panel(card, "SeasonCardShadow" + n, size, {0, -14, 0}, {0, 0, 0, 0.3f}, 48);
  L.panel(card, "SeasonCardBack" + n, size, {}, kCard, 48);

  // The cover on the left; a locked season shows the lock behind where its cover will be.
  const Vec2 cover{380, size.y - 64};
  const Vec3 coverAt{-size.x / 2 + 32 + cover.x / 2, 0, 0};
  Element& placeholder = L.panel(card, "SeasonCoverPlaceholder" + n, cover, coverAt, kLocked, 36);
  L.image(placeholder, "SeasonCoverLock" + n, "lock", {120, 120}).setColor(kWhite);
  Element& mask = L.node(card, "SeasonThumbImageMask" + n, cover, coverAt);
  mask.isMask = true;
  mask.setSprite(L.roundedShape(cover, 36));
  Element& thumbHolder = L.node(mask, "SeasonThumbHolder" + n, cover);
  L.node(thumbHolder, "SeasonThumbImage" + n, cover);

  // The right column: title, stars or download, and the button.
  const float colLeft = coverAt.x + cover.x / 2 + 40, colRight = size.x / 2 - 32;
  const float colX = (colLeft + colRight) / 2, colW = colRight - colLeft;
  Element& title = L.label(card, "SeasonTitle" + n, "SEASON " + n, 72, {colX, size.y / 2 - 90, 0}, kInk, false);
  title.setSize({colW, 100});

  // The stars and their caption fill the room between the title and the button; a short card (a
  // short screen) draws them smaller and closer rather than crowd the title and the button.
  const float k = std::clamp((size.y - 310) / 160, 0.7f, 1.f);
  const float star = 84 * k, starsY = 10 + 40 * k, captionY = 10 - 40 * k;
  Element& white = L.node(card, "whiteStarsPanel" + n, {star, star}, {colLeft + 52, starsY, 0});
  L.image(white, "WhiteStar" + n, "star_inactive", {star, star});
  Element& gold = L.node(card, "goldStarsPanel" + n, {star, star}, {colLeft + 52, starsY, 0});
  L.image(gold, "GoldStar" + n, "star_active", {star, star});
  Element& count = L.label(card, "starsCountLabel" + n, "0/27", 64 * k, {colX + 52, starsY, 0}, kInk, false);
  count.setSize({colW - 104, 90 * k});
  Element& unlockedLabel =
      L.label(card, "starsUnlockedLabel" + n, "STARS COLLECTED", 32, {colX, captionY, 0}, look::kBody, false, false);
  unlockedLabel.setSize({colW, 50});

  Element& info = L.label(card, "SeasonLockedInfo" + n, "9 LEVELS\n45 PICTURES", 40, {colX, 20, 0}, look::kBody, false,
                          false);
  info.setSize({colW, 130});
  Element& loading = L.label(card, "loadingLabel" + n, "DOWNLOADING...", 40, {colX, 50, 0}, kInk, false);
  loading.setSize({colW, 60});
  Element& bar = L.node(card, "loadingSlider" + n, {colW, 36}, {colX, -20, 0});
  bar.slider.emplace();
  bar.cornerRadius = 18;

  auto& handler = card.addComponent<SeasonButtonHandler>();
  handler.seasonId = n;
  if (auto number = seasonNumber(n)) handler.coinsCost = seasonCoinsCost(*number);
  SeasonButtonHandler* h = &handler;
  Element& button = L.button(card, "UnlockButton" + n, "button", {colW, 130}, {colX, -size.y / 2 + 104, 0},
                             [h] { h->OnUnlockPress(true); });
  Element& caption = L.label(button, "UnlockButtonLabel" + n, "", 48, {}, kWhite, false);
  caption.setSize({colW - 24, 130});
  Element& unlock = L.label(button, "UnlockLabel" + n, "UNLOCK", 40, {-colW / 2 + 110, 0, 0}, kWhite, false);
  unlock.setSize({200, 80});
  L.image(button, "priceCoinLogo" + n, "coin", {60, 60}, {40, 0, 0});
  Element& price = L.label(button, "priceText" + n, "", 48, {150, 0, 0}, kWhite, false);
  price.setSize({160, 80});
}

}  // namespace

void buildSeasonsScreen(Element& screen) {
  Layout L(*screen.engine());
  auto content = screenContent(L.engine, "SeasonsScreenContent");
  Element& root = *content;
  auto* h = &root.addChild("SeasonsController").addComponent<SeasonsScreenHandler>();
  L.screenHead(root, "Seasons", "SeasonsTitle", "SEASONS", 600, [h] { h->ReturnToMainMenu(); });
  const float topY = L.headY();
  counterPill(L, root, "SeasonsStarsPill", "star_active", "StarsCountText", {-200, topY - 190, 0});
  counterPill(L, root, "SeasonsCoinsPill", "coin", "CoinsCountText", {200, topY - 190, 0});

  const float top = topY - 280, bottom = -L.halfH + 110, gap = 40;
  const float cardH = (top - bottom - 2 * gap) / 3;
  const Vec2 size{2 * L.halfW - 96, cardH};
  for (int i = 0; i < kSeasonsNumber; ++i) {
    float y = top - cardH / 2 - i * (cardH + gap);
    addSeasonCard(L, root, std::to_string(i + 1), size, {0, y, 0}, h);
  }
  screen.adopt(std::move(content));
}

}  // namespace qm
