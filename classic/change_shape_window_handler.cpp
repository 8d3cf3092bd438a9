// ChangeShapeWindowHandler: picking a cell only previews it; Select is what changes the shape.
#include "classic/change_shape_window_handler.h"

#include "board/image_loader.h"
#include "classic/masks_grid_setup.h"
#include "classic/setup_mask.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "state/prefs.h"

namespace qm {

// Without a model the three elements keep what they showed before.
void showShapePreview(Element* image, Element* slider, Element* label, const MaskModelPtr& m) {
  if (!m) return;
  if (image) image->setSprite(m->poster);
  if (slider && slider->slider) slider->slider->value = factorSliderValue(m->factor);
  if (label) label->setText(factorLabel(m->factor));
}

// Each showing starts with no pick and previews the shape in use, so a pick left over from an
// earlier visit cannot be applied by Select.
void ChangeShapeWindowHandler::onEnable() {
  currentChosenMaskTitle = nullptr;
  preview(ShapeWindowChosenMask, ShapeWindowMaskSlider, chosenFactorText, StaticFields::CurrentMask);
  masksArray = GameAssetLoaderStatics::masksArray.value_or(MaskList{});
  filteredMasksArray = offeredShapes(Prefs(engine().store()));
  Populate();
}

void ChangeShapeWindowHandler::Populate() {
  if (!ShapesContainer) return;
  // The grid gets the label before it is rebuilt, and the card is fitted afterwards because the
  // used height depends on the cells just laid out.
  ShapesContainer->chosenFactorText = chosenFactorText;
  ShapesContainer->UpdateMasksGrid();
  if (fitCard) fitCard(ShapesContainer->usedHeight());
}

void ChangeShapeWindowHandler::preview(Element* image, Element* slider, Element* label, const MaskModelPtr& m) {
  showShapePreview(image, slider, label, m);
}

// Remembers the pick for OnPressSelect and redraws the preview; StaticFields::CurrentMask stays as
// it was, so closing the window drops the pick.
void ChangeShapeWindowHandler::SetCurrentChosenMaskModel(const MaskModelPtr& maskModel) {
  currentChosenMaskTitle = maskModel;
  preview(ShapeWindowChosenMask, ShapeWindowMaskSlider, chosenFactorText, maskModel);
}

void ChangeShapeWindowHandler::OnPressSelect() {
  Engine& e = engine();
  vibrateLight(e);
  // With no pick, or a pick that has no poster, the current shape stays and the window still
  // closes.
  if (currentChosenMaskTitle && currentChosenMaskTitle->poster) StaticFields::CurrentMask = currentChosenMaskTitle;
  (window ? window : &element())->setActive(false);
  // On a screen with a board the new shape goes to the piece; on a screen without one the preview
  // outside this window is refreshed instead.
  if (auto* board = e.findComponent<ImageLoader>()) {
    board->SetPieceMask();
  } else {
    preview(ZenChosenMask, ZenMaskSlider, ZenFactorText, StaticFields::CurrentMask);
  }
}

void ChangeShapeWindowHandler::ShowWindow() {
  (window ? window : &element())->setActive(true);
  vibrateLight(engine());
}

void ChangeShapeWindowHandler::CloseWindow() {
  (window ? window : &element())->setActive(false);
  vibrateLight(engine());
}

Json ChangeShapeWindowHandler::inspect() const {
  return Json{{"offered", filteredMasksArray.size()},
              {"currentChosenMaskTitle", currentChosenMaskTitle ? Json(currentChosenMaskTitle->title) : Json()},
              {"CurrentMask", StaticFields::CurrentMask ? Json(StaticFields::CurrentMask->title) : Json()}};
}

}  // namespace qm
