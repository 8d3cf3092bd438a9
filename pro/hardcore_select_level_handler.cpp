// HardcoreSelectLevelHandler: the list comes from the one list function; a level without a thumbnail
// gets no cell but keeps its position, so the cells after it open the right levels.
#include "pro/hardcore_select_level_handler.h"

#include <algorithm>
#include <cmath>

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "platform/ui_kit.h"
#include "pro/hardcore_level_preview.h"
#include "pro/pro_level_list.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// Builds a scrolling grid with a cell for each unlocked pro level whose thumbnail can be loaded,
// and moves it under the finger. Enabling the window runs setUp, which reads the list from the
// preferences, clones the cells, then calls layOut and fitCard in that order, since the card's
// height follows the content height layOut measures. While a press that began inside the window is
// held, update turns its vertical travel into scroll_, and layOut places the children again with
// that offset. The element lookups here must come first, as the other methods work on the pointers
// they fill.
void HardcoreSelectLevelHandler::awake() {
  findElements({{&scrollContent, "HardcoreScrollContent"}, {&imagePrefab, "HardcoreLevelCellPrefab"},
                {&playMoreLabel, "PlayMoreLabel"}},
               &element());
  findElements({{&NewHardcoreLevelsLabel, "newHardcorsLabel"}});
  if (playMoreLabel) playMoreLabel->onClick = [this] { OnPressWoman(); };
}

void HardcoreSelectLevelHandler::onEnable() { setUp(); }

Json HardcoreSelectLevelHandler::inspect() const {
  Json cells = Json::array();
  if (scrollContent)
    for (auto& c : scrollContent->children())
      if (auto* p = c->getComponent<HardcoreLevelPreview>(); p && !c->destroyed()) cells.push_back(p->inspect());
  return Json{{"entries", entries_},
              {"cells", cells},
              {"shown", element().activeInHierarchy()},
              {"playMoreLabel", shown(playMoreLabel)},
              {"playMoreEnabled", playMoreLabel && playMoreLabel->interactable}};
}

// When the introduction is due and opens, the list stays closed for this press. A missing callback
// or a false answer falls through to the list, so the button still leads somewhere.
void HardcoreSelectLevelHandler::OpenWindow() {
  Engine& e = engine();
  Prefs prefs(e.store());
  if (prefs.getBool(keys::isShowProUnlocked)) {
    if (openProModeUnlockedWindow && openProModeUnlockedWindow()) return;
    logLine("pro level list: the pro-mode introduction is due but this screen has none; showing the list");
  }
  tapAndShow(e, &element(), true);
}

void HardcoreSelectLevelHandler::CloseWindow() { tapAndShow(engine(), &element(), false); }

// Makes no element: it only loads the picture, and setUp clones the cell. An empty name or a file
// that cannot be located gives null, which setUp takes as "no cell".
TexturePtr HardcoreSelectLevelHandler::CreatePrefabAndSetImage(const std::string& filename) {
  if (filename.empty()) return nullptr;
  Engine& e = engine();
  // Only the number and the lootbox flag of the name are used. The file is worked out afresh
  // because regular levels up to 35 follow the adventure file rule: entry 3 asks for the thumbnail
  // of level 30.
  ProListEntry entry = parseProListEntry(filename);
  ProLevelFile file = proLevelThumbnail(entry.number, entry.isLootbox);
  std::string path = locateProLevelFile(file, e.assets(), e.appData());
  if (path.empty()) return nullptr;
  return file.inPackage() ? e.images().asset(path) : e.images().appData(path);
}

void HardcoreSelectLevelHandler::setUp() {
  Engine& e = engine();
  Prefs prefs(e.store());
  // Showing the list counts as having seen the new levels, so the stored count and the badge are
  // cleared even if there is no grid to fill.
  prefs.setInt(keys::newUnlockedHardcors, 0);
  prefs.save();
  show(NewHardcoreLevelsLabel, false);
  show(playMoreLabel, false);
  if (!scrollContent) return;
  // Clears the cells of the previous showing but spares the template and the label, which are used
  // again below. Destroyed children can still be in the list afterwards, so layOut skips them.
  for (auto& c : scrollContent->children())
    if (c->name().find("PlayMoreLabel") == std::string::npos && c.get() != imagePrefab) c->destroy();
  entries_ = buildHardcoreLevelList(prefs, true);
  for (size_t j = 0; j < entries_.size(); ++j) {
    TexturePtr texture = CreatePrefabAndSetImage(entries_[j]);
    if (!texture || !imagePrefab) continue;
    auto copy = imagePrefab->clone("HardcoreLevelCell" + std::to_string(j + 1));
    copy->setActive(true);
    Element& cell = scrollContent->adopt(std::move(copy));
    // The cell gets the zero-based position j, while its name and visible number use j + 1.
    // Counting skipped entries too keeps both in step with entries_.
    cell.addComponent<HardcoreLevelPreview>().SetupImage(texture, cellWidth, cellHeight, entries_[j], static_cast<int>(j));
    if (Element* number = cell.findInChildren("CellNumberText")) number->setText(std::to_string(j + 1));
  }
  if (playMoreLabel) {
    // layOut follows child order and the new cells were adopted after the label, so it has to be
    // moved behind them again.
    playMoreLabel->setAsLastSibling();
    // For a player it only says where more levels come from; in god mode it is the test level's button.
    bool god = prefs.getBool(keys::godMode);
    playMoreLabel->interactable = god;
    playMoreLabel->setColor({1, 1, 1, god ? 1.f : 0.f});
    if (Element* text = playMoreLabel->findInChildren("PlayMoreLabelText"); text && text->text) {
      text->setText(god ? "PLAY TEST LEVEL" : "A NEW PRO LEVEL EVERY TENTH\nZEN LEVEL AND EVERY DAILY GIFT");
      text->text->color = god ? Color{1, 1, 1, 1} : look::kLocked;
      text->text->outline = god ? 2.f : 0.f;
      text->touchContent();
    }
    playMoreLabel->setActive(true);
  }
  scroll_ = 0;
  layOut();
  fitCard();
}

// Design note. The card is as tall as its header, its rows and its footer, up to the height the
// window was built with; only a list longer than that scrolls. Header and footer keep to the card's
// edges, the grid starts under the header.
void HardcoreSelectLevelHandler::fitCard() {
  Element& w = element();
  Element* card = w.findInChildren("HardcoreSelectCard");
  Element* shadow = w.findInChildren("HardcoreSelectCardShadow");
  Element* header = w.findInChildren("HardcoreSelectHeader");
  Element* footer = w.findInChildren("HardcoreSelectFooter");
  if (!card || !header || !footer || !scrollContent) return;
  // Taken once, before the first resize. Read on a later call, it would give the already fitted
  // height, and the card could never grow back for a longer list.
  if (maxCardHeight_ <= 0) maxCardHeight_ = card->size().y;
  const float chrome = header->size().y + spacing + look::kCardPadding;
  // The smallest of three limits wins, and the grid keeps at least one cell's height even when the
  // content measures 0. Two plain rows measure 420 + 36 + 420 = 876, which is below gridHeight and
  // is used if the card has room.
  shownGridHeight_ = std::min({gridHeight, maxCardHeight_ - chrome, std::max(contentHeight_, cellHeight)});
  const float h = chrome + shownGridHeight_;
  card->setSize({card->size().x, h});
  if (Element* clip = scrollContent->parent(); clip && clip->isMask) clip->setSize(card->size());
  if (shadow) shadow->setSize({card->size().x + look::kShadowSpread, h + look::kShadowSpread});
  const float top = h / 2;
  header->setLocalPosition({0, top - header->size().y / 2, 0});
  footer->setLocalPosition({0, -top + footer->size().y / 2, 0});
  if (shadow) shadow->setLocalPosition({0, -look::kShadowDrop, 0});
  // layOut puts the centre of the first row at y = 0, hence the extra half cell below the header.
  // Scrolling shifts the children, never this position.
  scrollContent->setLocalPosition({0, top - header->size().y - spacing - cellHeight / 2, 0});
}

void HardcoreSelectLevelHandler::layOut() {
  if (!scrollContent) return;
  int k = 0;
  float rowH = cellHeight + spacing;
  float bottom = cellHeight / 2;
  // Centre of the first column, with the whole row centred on x = 0. Three columns of 300 with
  // gaps of 36 span 972, so the centres are -336, 0 and 336.
  float left = -(columns * cellWidth + (columns - 1) * spacing) / 2 + cellWidth / 2;
  for (auto& c : scrollContent->children()) {
    if (c->destroyed() || c.get() == imagePrefab) continue;
    bool wide = c.get() == playMoreLabel;
    // The label needs a row to itself, so a partly filled row is skipped: after four cells k goes
    // from 4 to 6, which is row 2.
    if (wide && k % columns != 0) k += columns - k % columns;
    int row = k / columns, col = k % columns;
    float x = wide ? 0 : left + col * (cellWidth + spacing);
    // A wide entry sits at the top of its own row, just under the last cells.
    float y = -row * rowH + (wide ? (cellHeight - c->size().y) / 2 : 0);
    c->setLocalPosition({x, y + scroll_, 0});
    // Measured without scroll_, so the content height stays the same while the grid moves. With
    // four cells and a label 100 high, the label's y is -912 + 160 = -752, bottom is -802 and the
    // height is 210 + 802 = 1012.
    bottom = std::min(bottom, y - c->size().y / 2);
    k += wide ? columns : 1;
  }
  rows_ = (k + columns - 1) / std::max(columns, 1);
  contentHeight_ = cellHeight / 2 - bottom;
}

void HardcoreSelectLevelHandler::scrollTo(float y) {
  // The extra spacing leaves a gap under the last row at full scroll. Content of 2000 in a visible
  // 1200 scrolls up to 836. Until fitCard has run, gridHeight stands in for the visible height.
  float maxScroll = std::max(0.f, contentHeight_ + spacing - (shownGridHeight_ > 0 ? shownGridHeight_ : gridHeight));
  scroll_ = std::clamp(y, 0.f, maxScroll);
  layOut();
}

void HardcoreSelectLevelHandler::update() {
  Engine& e = engine();
  Vec2 p = e.pointerPosition();
  if (e.pointerDownThisFrame()) {
    tracking_ = scrollContent && element().screenRect().contains(p);
    // Reset at the press and not at the lift, so scrolledThisPress still answers for the finger
    // that has just gone up.
    moved_ = false;
    pressY_ = p.y;
    pressScroll_ = scroll_;
  }
  if (!tracking_) return;
  if (!e.pointerHeld()) {
    tracking_ = false;
    return;
  }
  float dy = p.y - pressY_;
  if (std::fabs(dy) > 16) moved_ = true;
  float cs = e.canvasScale();
  // The offset is computed from the press position, not added up per frame, so rounding does not
  // build up. Pointer travel is divided by the canvas scale: 60 at scale 2 moves the grid 30
  // units.
  if (moved_) scrollTo(pressScroll_ + dy / (cs > 0 ? cs : 1));
}

void HardcoreSelectLevelHandler::OnPressWoman() {
  Engine& e = engine();
  // Repeats the god-mode condition setUp stored in the label, so a direct call is refused as well.
  if (playMoreLabel && !playMoreLabel->interactable) return;
  StaticFields::currentHardcoreLevel = 1;
  StaticFields::isHardcoreLootboxLevel = false;
  StaticFields::isHardcoreTestLevel = true;
  StaticFields::imageNumberInList = 0;
  vibrateLight(e);
  if (auto* a = audioOf(e)) a->PlayEnterArcadeound();
  openScreen(e, kHardcoreGameplayScreen.name);
}

}  // namespace qm
