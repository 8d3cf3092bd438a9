// The shape window: one layout, handed to the controllers of whichever screen builds it.
#include "classic/shape_window_layout.h"

#include <algorithm>

#include "classic/change_shape_window_handler.h"
#include "classic/masks_grid_setup.h"
#include "feedback/screen_builder.h"

namespace qm {

ChangeShapeWindowHandler& addShapeWindow(const ScreenBuilder& b, Element& parent, const std::string& name,
                                         std::function<void()> onClose) {
  const Color light = Color::hex("#E8E6EE");
  const float cardW = 2 * b.halfW * 0.9f;
  const float gridH = 780;  // the most rows the window holds before the cells shrink
  Element& card = b.cardWindow(parent, name, 1500);
  Element& window = *card.parent();
  Element& title = b.label(card, "ChangeShapeTitle", "CHOOSE A SHAPE", look::kLabel + 8, {}, look::kInk, false);
  title.setSize({cardW - 2 * (80 + look::kCloseSize / 2 + 24), 90});  // clear of the close button
  Element& previewRow = b.node(card, "ShapeWindowPreviewRow", {cardW - 112, 280});
  Element& previewBack = b.panel(previewRow, "ShapeWindowPreviewBack", {280, 280}, {-220, 0, 0}, light, 40);
  Element& preview = b.node(previewBack, "ShapeWindowChosenMask", {230, 230});
  preview.setColor(look::kSecondary);
  preview.preserveAspect = true;
  Element& factor =
      b.label(previewRow, "chosenFactorText", "SCORE x1.0", look::kBodySize, {170, 40, 0}, look::kBody, false);
  factor.setSize({420, 60});
  Element& slider = b.node(previewRow, "ShapeWindowMaskSlider", {380, 18}, {170, -40, 0});
  slider.slider.emplace();
  slider.slider->backColor = light;
  slider.cornerRadius = 9;

  Element& grid = b.node(card, "ShapesContainer", {cardW - 112, gridH});
  auto& gridSetup = grid.addComponent<MasksGridSetup>();
  Element& cell = b.node(card, "MaskCellTemplate", {200, 200});
  b.panel(cell, "MaskCellBack", {200, 200}, {}, Color::hex("#4A4560"), 36);
  b.node(cell, "MaskCellShape", {150, 150}).preserveAspect = true;
  // The chosen cell's outline rings the cell just outside its round corners, clear of the shape.
  Element& ring = b.node(cell, "SelectedCircle", {224, 224});
  ring.setSprite(b.roundedFrame({224, 224}, 48, 8));
  ring.setColor(look::kInk);
  cell.child(2)->setActive(false);
  cell.setActive(false);
  gridSetup.cellTemplate = &cell;
  gridSetup.columns = 4;
  gridSetup.cellSize = 200;

  auto& handler = window.addComponent<ChangeShapeWindowHandler>();
  ChangeShapeWindowHandler* h = &handler;
  Element& select =
      b.button(card, "SelectShapeButton", "button", {520, 150}, {}, [h] { h->OnPressSelect(); }, "SELECT");
  if (!onClose) onClose = [h] { h->CloseWindow(); };
  Element& close = b.closeButton(card, "CloseShapeWindowButton", {}, std::move(onClose));
  // The card holds the rows the offered shapes take, not the most the grid could hold.
  Element* c = &card;
  handler.fitCard = [c, &title, &previewRow, &grid, &select, &close](float rows) {
    ui::CardColumn col(*c, 32);
    col.add(title, 90);
    col.add(previewRow);
    col.add(grid, std::max(rows, 200.f));
    col.space(16);
    col.add(select, 150);
    const float h = col.finish();
    close.setLocalPosition({c->size().x / 2 - 80, h / 2 - 70, 0});
  };
  handler.fitCard(gridH);
  handler.ShapesContainer = &gridSetup;
  handler.chosenFactorText = &factor;
  handler.ShapeWindowChosenMask = &preview;
  handler.ShapeWindowMaskSlider = &slider;
  return handler;
}

}  // namespace qm
