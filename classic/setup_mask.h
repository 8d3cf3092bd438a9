// One cell of a shape grid: shows its shape, marks the chosen one, and passes a tap to the shape window.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class Element;

class SetupMask : public Component {
 public:
  const char* className() const override { return "SetupMask"; }
  Json inspect() const override;

  void setupImage(const SpritePtr& poster, const std::string& imageTitle, bool isLast, bool isFirst,
                  const MaskModelPtr& model, Element* chosenFactor, std::vector<Element*>* cells);
  void OnClickImage();
  const std::string& getTitle() const { return title; }

  SpritePtr texture;
  std::string title;
  bool last = false;
  float factorSlider = 0;
  Element* chosenFactorText = nullptr;
  std::vector<Element*>* imagesObjectsArray = nullptr;
  MaskModelPtr maskModel;
  // The cell's backing colours for the chosen cell and the others.
  // The shapes are drawn white, so both backings are dark enough to carry them.
  Color activeMaskShadow{1, 0.478f, 0.239f, 1};
  Color inactiveMaskShadow{0.29f, 0.27f, 0.36f, 1};
  Element* SelectedCircle = nullptr;

  // The cell's parts: [0] backing, [1] the shape (carrying this), [2] the selection ring.
  static Element* backing(Element& cell);
  static Element* ring(Element& cell);

 private:
  void markChosen(bool chosen);
};

// The factor as the cells' slider shows it: factor − 1 + 0.1.
inline float factorSliderValue(float factor) { return factor - 1 + 0.1f; }
std::string factorLabel(float factor);

}  // namespace qm
