// The settings window is a card: a header, a scroll list of rows on dark tiles (white titles, grey
// when locked), a footer with the total and the close button.
#include "packs/random_settings_window.h"

#include "adventure/scroll_view.h"
#include "feedback/screen_builder.h"
#include "packs/random_settings_window_handler.h"
#include "packs/zen_random_season_handler.h"
#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

namespace {

// Builds the random play settings window once, as a tree of elements, and wires it to its handler.
// The rows share switchRow, which returns pointers to the parts so that the caller can hand them
// to a component. Season rows get their component here; for packs just an inactive template row is
// made, which the window's handler receives as its prefab. The handler gets its element pointers
// last, and then lays the window out.
constexpr float kRowHeight = 150;
constexpr float kIconSize = 92;

// Pointers into the element tree, which owns the parts. The lock stays null for a row built
// without one.
struct RowParts {
  Element* row;
  Element* title;
  Element* levels;
  Element* tick;
  Element* cross;
  Element* lock;
};

// A switch row: title on the left, the count in two lines, then the switch.
RowParts switchRow(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& prefix,
                   float w, const std::string& title, bool withLock) {
  RowParts p{};
  p.row = &b.panel(parent, name, {w, kRowHeight}, {}, look::kInk, 32);
  // Positions count from the row's centre and are worked out from the right edge inwards, and the
  // title takes what is left. For w = 1000 the icon sits at 414 and the count at 269; the title is
  // 630 wide and runs from -460 to 170, 24 short of the count.
  const float iconX = w / 2 - 40 - kIconSize / 2;
  const float levelsW = 150;
  const float levelsX = iconX - kIconSize / 2 - 24 - levelsW / 2;
  const float titleW = levelsX - levelsW / 2 - 24 - (-w / 2 + 40);
  p.title = &b.leftLabel(*p.row, prefix + "Title", title, look::kBodySize + 4, {titleW, kRowHeight - 30},
                         {-w / 2 + 40 + titleW / 2, 0, 0}, look::kWhite, false);
  p.levels = &b.label(*p.row, prefix + "Levels", "0\nLEVELS", look::kSmall, {levelsX, 0, 0}, look::kGold, false);
  p.levels->setSize({levelsW, kRowHeight - 20});
  // Tick, cross and lock share one spot, so the row's component has to show the one that applies.
  // A corner radius of half the size makes the tick and cross tiles round.
  p.tick = &b.panel(*p.row, prefix + "Tick", {kIconSize, kIconSize}, {iconX, 0, 0}, look::kSize, kIconSize / 2);
  b.image(*p.tick, prefix + "TickMark", "tick", {kIconSize * 0.8f, kIconSize * 0.8f});
  p.cross = &b.panel(*p.row, prefix + "Cross", {kIconSize, kIconSize}, {iconX, 0, 0}, look::kLocked, kIconSize / 2);
  b.image(*p.cross, prefix + "CrossMark", "cross", {kIconSize * 0.8f, kIconSize * 0.8f});
  if (withLock) {
    p.lock = &b.image(*p.row, prefix + "Lock", "lock", {kIconSize * 0.8f, kIconSize * 0.8f}, {iconX, 0, 0});
    p.lock->setColor(look::kLocked);
  }
  return p;
}

Element& sectionLabel(const ScreenBuilder& b, Element& parent, const std::string& name, const std::string& text, float w) {
  Element& holder = b.node(parent, name, {w, 70});
  b.leftLabel(holder, name + "Text", text, look::kBodySize, {w - 20, 64}, {}, look::kGoldShade, false);
  return holder;
}

}  // namespace

RandomSettingsWindowHandler& buildRandomSettingsWindow(const ScreenBuilder& b, Element& parent) {
  Element& card = b.cardWindow(parent, "RandomSettingsWindow", 1200);
  // cardWindow returns the card; the window around it is the card's parent, and that is where the
  // handler goes.
  Element& window = *card.parent();
  const float w = card.size().x - 2 * look::kCardPadding;

  Element& header = b.node(card, "RandomSettingsHeader", {w, 190});
  b.label(header, "RandomSettingsTitle", "RANDOM PLAY", look::kTitle * 0.75f, {0, 45, 0}, look::kInk, false)
      .setSize({w, 100});
  b.label(header, "RandomSettingsHint", "Play all draws from what is ticked", look::kBodySize, {0, -55, 0}, look::kBody,
          false, false)
      .setSize({w, 60});

  auto [viewport, content, scroll] =
      addScrollList(b, card, "RandomSettingsList", "RandomSettingsRows", {w, 600}, RandomSettingsWindowHandler::kListRadius);

  sectionLabel(b, content, "SeasonsHeaderPanel", "SEASONS", w);
  // Stops at nine rows even if seasonsNumber is larger, so season ids here are single digits "1"
  // to "9".
  for (int n = 1; n <= StaticFields::seasonsNumber && n <= 9; ++n) {
    const std::string id = std::to_string(n);
    RowParts p = switchRow(b, content, "Season" + id + "Panel", "Season" + id, w, "SEASON " + id, true);
    auto& row = p.row->addComponent<ZenRandomSeasonHandler>();
    row.seasonId = id;
    row.seasonTitleText = p.title;
    row.unlockedLevelsText = p.levels;
    row.tickIcon = p.tick;
    row.crossIcon = p.cross;
    row.lockIcon = p.lock;
  }
  // Only the heading and the "no packs" panel are made here; the handler gets this same content
  // element as packsContainer.
  sectionLabel(b, content, "PacksHeaderPanel", "PACKS", w);
  Element& none = b.node(content, "NoPacksPanel", {w, 110});
  b.label(none, "NoPacksText", "Packs you download show up here.", look::kBodySize, {}, look::kBody, false, false)
      .setSize({w - 20, 100});

  Element& templates = b.node(card, "RandomSettingsTemplates", {});
  Element& prefab = *switchRow(b, templates, "PackRowTemplate", "PackRow", w, "", false).row;
  // The holder is switched off, not the row itself, so the template stays out of sight while the
  // row keeps its own active flag.
  templates.setActive(false);

  Element& footer = b.node(card, "RandomSettingsFooter", {w, 280});
  Element& total = b.label(footer, "TotalLevelsText", "TOTAL 0", look::kLabel, {0, 90, 0}, look::kInk, false);
  total.setSize({w, 80});

  auto& handler = window.addComponent<RandomSettingsWindowHandler>();
  // The button's action outlives this function, so it captures a pointer to the component, not a
  // local reference. The button sits inside the window that carries the handler.
  RandomSettingsWindowHandler* h = &handler;
  b.button(footer, "CloseRandomSettingsButton", "button", {look::kButtonWidth, 140}, {0, -60, 0},
           [h] { h->CloseRandomSettingsWindow(); }, "Done");
  handler.packsContainer = &content;
  handler.oldPackPrefab = &prefab;
  handler.totalLevelstext = &total;
  handler.noPacksText = &none;
  handler.scroll = &scroll;
  handler.card = &card;
  handler.header = &header;
  handler.footer = &footer;
  // Must follow the assignments above, since the handler knows its card, header, footer and scroll
  // list through them.
  handler.layOut();  // the window is whole even before it first shows
  return handler;
}

}  // namespace qm
