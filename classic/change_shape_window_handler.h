// The shape change window: the offered shapes as a grid, a large preview of the picked one with its
// score factor, and Select, which makes it the shape that cuts the piece.
#pragma once
#include <functional>

#include "platform/component.h"
#include "state/global_state.h"

namespace qm {

class Element;
class MasksGridSetup;

class ChangeShapeWindowHandler : public Component {
 public:
  const char* className() const override { return "ChangeShapeWindowHandler"; }
  Json inspect() const override;
  // Set-up whenever the window is shown.
  void onEnable() override;

  void Populate();
  void SetCurrentChosenMaskModel(const MaskModelPtr& maskModel);
  void OnPressSelect();
  void ShowWindow();
  void CloseWindow();

  MaskList masksArray, filteredMasksArray;
  Element* window = nullptr;  // what Show and Close switch; this element when unset
  MasksGridSetup* ShapesContainer = nullptr;
  Element* chosenFactorText = nullptr;
  MaskModelPtr currentChosenMaskTitle;
  Element* ShapeWindowChosenMask = nullptr;
  Element* ShapeWindowMaskSlider = nullptr;
  Element* ZenChosenMask = nullptr;
  Element* ZenMaskSlider = nullptr;
  Element* ZenFactorText = nullptr;
  // Sizes the window's card to a grid this tall; the layout sets it.
  std::function<void(float gridHeight)> fitCard;

 private:
  void preview(Element* image, Element* slider, Element* label, const MaskModelPtr& m);
};

// The chosen shape on a preview image, slider and label (each may be absent).
void showShapePreview(Element* image, Element* slider, Element* label, const MaskModelPtr& m);

}  // namespace qm
