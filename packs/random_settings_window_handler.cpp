// RandomSettingsWindowHandler: rows stack top down in a scroll area; the card grows with them up to
// the screen's height, and only a longer list scrolls. Rows take their taps through the scroll area,
// so a drag that starts on a row still scrolls.
#include "packs/random_settings_window_handler.h"

#include <algorithm>

#include "adventure/scroll_view.h"
#include "classic/choose_mask.h"
#include "classic/zen_textures_loader.h"
#include "content/pack_catalogue.h"
#include "feedback/screen_builder.h"
#include "feedback/vibro_handler.h"
#include "packs/random_pack_prefab_handler.h"
#include "packs/zen_random_season_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui_kit.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

RandomSettingsWindowHandler* RandomSettingsWindowHandler::of(Element& row) {
  for (Element* e = &row; e; e = e->parent())
    if (auto* h = e->getComponent<RandomSettingsWindowHandler>()) return h;
  return nullptr;
}

// Wired on showing rather than on waking: the layout sets the fields after the handler is attached.
void RandomSettingsWindowHandler::onEnable() {
  if (scroll) scroll->onTap = [this](Vec2 p) { onTap(p); };
  if (card && header && footer) {
    const float chrome = header->size().y + footer->size().y + 2 * look::kCardPadding + 2 * rowGap;
    maxViewportHeight_ = std::max(300.f, screenCanvasSize(engine()).y - 2 * look::kTopMargin - chrome);
  }
  addPackRows();
  SetLevelsCount();
  layOut();
  if (scroll) scroll->scrollTo(0);
}

void RandomSettingsWindowHandler::addPackRows() {
  if (!packsContainer) return;
  for (auto& c : packsContainer->children())
    if (c->name().find("Panel") == std::string::npos && c.get() != oldPackPrefab) c->destroy();
  size_t rows = 0;
  const OptionalPackList packs = knownPacks();
  if (packs && oldPackPrefab) {
    std::vector<std::string> downloaded = Prefs(engine().store()).getStringArray(keys::downloadedBundles);
    for (const auto& pack : *packs) {
      if (!pack || std::find(downloaded.begin(), downloaded.end(), pack->packPurchaseId) == downloaded.end()) continue;
      if (rows == kMaxPackRows) {
        logLine("random play settings: more than " + std::to_string(kMaxPackRows) + " downloaded packs, the rest not listed");
        break;
      }
      // Named by place, never by id: an id holding "Panel" would pass for a fixed row.
      Element& row = packsContainer->adopt(oldPackPrefab->clone("PackRow" + std::to_string(++rows)));
      row.setActive(true);
      auto& h = row.addComponent<RandomPackPrefabHandler>();
      h.tickIcon = row.findInChildren("PackRowTick");
      h.crossIcon = row.findInChildren("PackRowCross");
      h.packTitle = row.findInChildren("PackRowTitle");
      h.packLevelsCountText = row.findInChildren("PackRowLevels");
      h.SetupOldPack(pack);
    }
  }
  if (noPacksText) noPacksText->setActive(rows == 0);
}

void RandomSettingsWindowHandler::SetLevelsCount() {
  Prefs prefs(engine().store());
  total_ = static_cast<int>(zenRandomNames(prefs, knownPacks()).size());
  if (totalLevelstext) totalLevelstext->setText("TOTAL " + std::to_string(total_));
  // Random play stands in for play all while nothing else is on, so its count can move too.
  if (Element* chooser = engine().tryFind("MaskChoose"))
    if (auto* choose = chooser->getComponent<ChooseMask>()) choose->SetRandomCount();
}

void RandomSettingsWindowHandler::layOut() {
  if (!packsContainer) return;
  float y = 0;
  for (auto& c : packsContainer->children()) {
    if (c->destroyed() || !c->activeSelf() || c.get() == oldPackPrefab) continue;
    const float h = c->size().y;
    c->setLocalPosition({0, y - h / 2, 0});
    y -= h + rowGap;
  }
  const float contentHeight = std::max(0.f, -y - rowGap);
  if (scroll) scroll->contentHeight = contentHeight;
  if (!card || !header || !footer || !scroll) return;
  Element& viewport = scroll->element();
  const float viewH = maxViewportHeight_ > 0 ? std::min(contentHeight, maxViewportHeight_) : contentHeight;
  if (viewport.size().y != viewH) {
    viewport.setSize({viewport.size().x, viewH});
    // Drawn for its size: a stretched mask would round the corners of the rows it cuts.
    if (viewport.isMask) viewport.setSprite(ScreenBuilder(engine()).roundedShape(viewport.size(), kListRadius));
  }
  const float h = header->size().y + viewH + footer->size().y + 2 * look::kCardPadding + 2 * rowGap;
  card->setSize({card->size().x, h});
  if (Element* parent = card->parent())
    if (Element* shadow = parent->findInChildren(card->name() + "Shadow"))
      shadow->setSize({card->size().x + look::kShadowSpread, h + look::kShadowSpread});
  const float top = h / 2 - look::kCardPadding;
  header->setLocalPosition({0, top - header->size().y / 2, 0});
  viewport.setLocalPosition({0, top - header->size().y - rowGap - viewH / 2, 0});
  footer->setLocalPosition({0, -h / 2 + look::kCardPadding + footer->size().y / 2, 0});
  scroll->scrollTo(scroll->offset);  // the rows follow the list's new top at once
}

void RandomSettingsWindowHandler::onTap(Vec2 p) {
  if (!packsContainer) return;
  for (auto& c : packsContainer->children()) {
    if (c->destroyed() || !c->activeInHierarchy() || !c->screenRect().contains(p)) continue;
    if (auto* season = c->getComponent<ZenRandomSeasonHandler>()) season->OnPressSeason();
    if (auto* pack = c->getComponent<RandomPackPrefabHandler>()) pack->OnPressPack();
    return;
  }
}

void RandomSettingsWindowHandler::OpenRandomSettingsWindow() { vibrateAndShow(engine(), &element(), true); }
void RandomSettingsWindowHandler::CloseRandomSettingsWindow() { vibrateAndShow(engine(), &element(), false); }

Json RandomSettingsWindowHandler::inspect() const {
  Json rows = Json::array();
  if (packsContainer)
    for (auto& c : packsContainer->children())
      if (!c->destroyed() && c->getComponent<RandomPackPrefabHandler>()) rows.push_back(c->getComponent<RandomPackPrefabHandler>()->packId);
  return Json{{"total", total_}, {"packRows", rows}, {"open", element().activeSelf()}};
}

}  // namespace qm
