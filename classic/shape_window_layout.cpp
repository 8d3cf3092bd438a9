// The shape window: one layout, handed to the controllers of whichever screen builds it.
#include "classic/shape_window_layout.h"

#include "classic/change_shape_window_handler.h"
#include "classic/masks_grid_setup.h"
#include "feedback/screen_builder.h"

namespace qm {

ChangeShapeWindowHandler& addShapeWindow(const ScreenBuilder& b, Element& parent, const std::string& name,
                                         std::function<void()> onClose) {
  const Color light = Color::hex("#E8E6EE");
  const float cardW = 2 * b.halfW * 0.9f;
  Element& card = b.cardWindow(parent, name, 1500);
  Element& window = *card.parent();
  b.label(card, "ChangeShapeTitle", "CHOOSE A SHAPE", look::kLabel + 8, {0, 660, 0}, look::kInk, false)
      .setSize({cardW - 2 * (80 + look::kCloseSize / 2 + 24), 90});  // clear of the close button
  Element& previewBack = b.panel(card, "ShapeWindowPreviewBack", {280, 280}, {-220, 450, 0}, light, 40);
  Element& preview = b.node(previewBack, "ShapeWindowChosenMask", {230, 230});
  preview.setColor(look::kSecondary);
  preview.preserveAspect = true;
  Element& factor = b.label(card, "chosenFactorText", "SCORE x1.0", look::kBodySize, {170, 490, 0}, look::kBody, false);
  factor.setSize({420, 60});
  Element& slider = b.node(card, "ShapeWindowMaskSlider", {380, 18}, {170, 410, 0});
  slider.slider.emplace();
  slider.slider->backColor = light;
  slider.cornerRadius = 9;

  Element& grid = b.node(card, "ShapesContainer", {cardW - 112, 780}, {0, -110, 0});
  auto& gridSetup = grid.addComponent<MasksGridSetup>();
  Element& cell = b.node(card, "MaskCellTemplate", {200, 200});
  b.panel(cell, "MaskCellBack", {200, 200}, {}, Color::hex("#4A4560"), 36);
  b.node(cell, "MaskCellShape", {150, 150}).preserveAspect = true;
  b.image(cell, "SelectedCircle", "ring", {200, 200}).setActive(false);
  cell.setActive(false);
  gridSetup.cellTemplate = &cell;
  gridSetup.columns = 4;
  gridSetup.cellSize = 200;

  auto& handler = window.addComponent<ChangeShapeWindowHandler>();
  ChangeShapeWindowHandler* h = &handler;
  b.button(card, "SelectShapeButton", "button", {520, 150}, {0, -640, 0}, [h] { h->OnPressSelect(); }, "SELECT");
  if (!onClose) onClose = [h] { h->CloseWindow(); };
  b.closeButton(card, "CloseShapeWindowButton", {cardW / 2 - 80, 680, 0}, std::move(onClose));
  handler.ShapesContainer = &gridSetup;
  handler.chosenFactorText = &factor;
  handler.ShapeWindowChosenMask = &preview;
  handler.ShapeWindowMaskSlider = &slider;
  return handler;
}

}  // namespace qm
