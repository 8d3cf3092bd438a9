// The level map window's layout; AdventureLevelsScreenHandler runs it.
#include "adventure/adventure_levels_window.h"

#include "adventure/adventure_layout.h"
#include "adventure/adventure_levels_screen_handler.h"
#include "adventure/scroll_view.h"
#include "platform/engine.h"

namespace qm {

using namespace adventure_ui;

Element& buildAdventureLevelsWindow(Element& parent) {
  Layout L(*parent.engine());
  const float headerH = 330, footerH = 260;
  // Built apart and attached whole, so the controller wakes with its parts in place.
  auto owned = std::make_unique<Element>("AdventureLevelsWindow", parent.engine());
  Element& window = *owned;
  window.setSize(L.full());
  L.panel(window, "LevelsBackground", L.full(), {}, kInk, 0).raycastTarget = true;

  const float viewW = 2 * L.halfW - 96;
  const float viewH = 2 * L.halfH - headerH - footerH;
  Element& viewport = L.node(window, "LevelsViewport", {viewW, viewH}, {0, (footerH - headerH) / 2, 0});
  viewport.raycastTarget = true;
  auto& scroll = viewport.addComponent<ScrollView>();
  Element& content = L.node(viewport, "LevelsContent", {viewW, 0});
  scroll.content = &content;

  auto& handler = window.addComponent<AdventureLevelsScreenHandler>();
  handler.scroll = &scroll;
  handler.scrollContent = &content;
  handler.columns = 4;
  handler.spacing = 24;
  const float cellW = (viewW - (handler.columns - 1) * handler.spacing) / handler.columns;
  handler.cellSize = {cellW, cellW * 1.5f};

  // The preview template: frame, the thumbnail as the first child of the second child, the lock third.
  Element& prefab = L.node(window, "LevelPreviewTemplate", handler.cellSize);
  L.panel(prefab, "PreviewFrame", {cellW + 12, cellW * 1.5f + 12}, {}, {1, 1, 1, 0.14f}, 24);
  Element& holder = L.node(prefab, "PreviewImageHolder", handler.cellSize);
  L.node(holder, "PreviewImage", handler.cellSize);
  Element& lock = L.panel(prefab, "PreviewLock", handler.cellSize, {}, {0.08f, 0.07f, 0.12f, 0.55f}, 0);
  Element& icon = L.image(lock, "PreviewLockIcon", "lock", {96, 96});
  icon.setColor(kLocked);
  Element& number = L.label(prefab, "PreviewNumber", "", 48, {0, -handler.cellSize.y / 2 + 40, 0});
  number.setSize({cellW, 64});
  prefab.setActive(false);
  handler.imagePrefab = &prefab;

  // Header and footer are drawn over the grid, so rows scrolling past them are cut off cleanly.
  Element& header = L.panel(window, "LevelsHeader", {2 * L.halfW, headerH}, {0, L.halfH - headerH / 2, 0}, kInk, 0);
  header.raycastTarget = true;
  L.label(header, "LevelsTitle", "LEVELS", 96, {0, 40, 0});
  handler.levelNumberText = &L.label(header, "levelNumberText", "LEVEL 1", 56, {0, -70, 0}, kGold);
  AdventureLevelsScreenHandler* h = &handler;
  L.closeButton(header, "CloseLevelsButton", {L.halfW - 48 - 55, 40, 0}, [h] { h->CloseWindow(); });

  Element& footer = L.panel(window, "LevelsFooter", {2 * L.halfW, footerH}, {0, -L.halfH + footerH / 2, 0}, kInk, 0);
  footer.raycastTarget = true;
  handler.DownloadMoreLevelsButton = &L.button(footer, "DownloadMoreLevelsButton", "button", {640, 150}, {0, 10, 0},
                                               [h] { h->OnPressLoadMore(); }, "Load more levels");
  window.setActive(false);
  return parent.adopt(std::move(owned));
}

}  // namespace qm
