// SetupMask: the chosen cell is drawn in full and backed in the accent colour, the others dimmed.
#include "classic/setup_mask.h"

#include <cstdio>

#include "board/piece_image_loader.h"
#include "classic/change_shape_window_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

std::string factorLabel(float factor) {
  char buf[32];
  // One decimal is always written, so 2 reads "SCORE x2.0"; snprintf cuts off whatever would not
  // fit the buffer.
  std::snprintf(buf, sizeof buf, "SCORE x%.1f", static_cast<double>(factor));
  return buf;
}

// These indices rely on the order in which addShapeWindow adds the template's children; a part
// inserted before them there would shift both.
Element* SetupMask::backing(Element& cell) { return cell.child(0); }
Element* SetupMask::ring(Element& cell) { return cell.child(2); }

// The element must already sit in its cell, as the ring and backing are reached through the
// parent. The cells vector is kept by pointer and read again on a tap, so it must outlive this
// component.
void SetupMask::setupImage(const SpritePtr& poster, const std::string& imageTitle, bool isLast, bool,
                           const MaskModelPtr& model, Element* chosenFactor, std::vector<Element*>* cells) {
  texture = poster;
  title = imageTitle;
  last = isLast;
  maskModel = model;
  chosenFactorText = chosenFactor;
  imagesObjectsArray = cells;
  // A factor of 1.5 gives 1.5 - 1 + 0.1 = 0.6.
  factorSlider = model ? factorSliderValue(model->factor) : 0;
  Element* cell = element().parent();
  SelectedCircle = cell ? ring(*cell) : nullptr;
  element().setSprite(poster);
  // Compared by title, so another model object with the same title still counts as the current
  // shape. SelectedCircle has to be set by now, because markChosen switches it.
  markChosen(StaticFields::CurrentMask && model && StaticFields::CurrentMask->title == model->title);
}

void SetupMask::markChosen(bool chosen) {
  // White leaves the picture's own colours alone; only the opacity drops, to about two thirds.
  element().setColor({1, 1, 1, chosen ? 1.f : 170.f / 255});
  Element* cell = element().parent();
  if (Element* b = cell ? backing(*cell) : nullptr) b->setColor(chosen ? activeMaskShadow : inactiveMaskShadow);
  if (SelectedCircle) SelectedCircle->setActive(chosen);
}

void SetupMask::OnClickImage() {
  Engine& e = engine();
  vibrateLight(e);
  Prefs prefs(e.store());
  prefs.setInt(keys::isNotNewMask(title), 1);
  prefs.save();
  // The menu's shape window has no level behind it, so no well-done card to update.
  if (auto* level = e.findComponent<PieceImageLoader>(); level && level->WellDoneMask)
    level->WellDoneMask->setSprite(texture);
  if (imagesObjectsArray)
    for (Element* cell : *imagesObjectsArray) {
      // This cell is skipped here and lit by markChosen below, so one ring stays on however often
      // it is tapped.
      if (!cell || cell == element().parent()) continue;
      if (Element* r = ring(*cell)) r->setActive(false);
      if (Element* b = backing(*cell)) b->setColor(inactiveMaskShadow);
      if (Element* shape = cell->child(1)) shape->setColor({1, 1, 1, 170.f / 255});
    }
  markChosen(true);
  if (chosenFactorText && maskModel) chosenFactorText->setText(factorLabel(maskModel->factor));
  if (auto* window = e.findComponent<ChangeShapeWindowHandler>()) window->SetCurrentChosenMaskModel(maskModel);
  // Holds the whole cell, not the shape element that carries this component.
  StaticFields::ChosenMaskObject = element().parent();
}

Json SetupMask::inspect() const {
  return Json{{"title", title}, {"last", last}, {"factorSlider", factorSlider},
              {"chosen", isShown(SelectedCircle)}};
}

}  // namespace qm
