// One collectable bonus: pops up, blinks out after three seconds, or flies to the turn label when
// the finger or the dragged piece touches it.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;
class SoundSource;

// Child 0 is the round background, child 1 the kind's icon.
class BonusHandler : public Component {
 public:
  const char* className() const override { return "BonusHandler"; }
  Json inspect() const override;
  void update() override;
  void onOverlapEnter(Element& other) override;
  void onDestroy() override;

  void SetupBonus(const std::string& title, int value, SoundSource* audioSource, Element* currentLevelLabel);
  // Only the first call counts, whichever of the finger and the piece came first.
  void TakeBonus();

  std::string title;  // "freeze", "extend" or "radar"
  int value = 1;      // no effect for these kinds
  std::string FreezeIcon = "UI/freeze", ExpandIcon = "UI/size", RadarIcon = "UI/compass";
  std::string FreezeSound = "DropPickSound", ExpandSound = "DropBoxSound", CompassSound = "ArcadeStarSound";
  SoundSource* audioSource = nullptr;
  Element* currentLevelLabel = nullptr;
  Element* pieceCollider = nullptr;
  Element* flightCanvas = nullptr;
  bool bonusTaken = false;
  SequenceHandle expiry = 0, appearance = 0, iconAppearance = 0;

  // The piece's shape element is its collision area.
  static constexpr const char* kPieceCollider = "Mask";

 private:
  Sequence appear();
  Sequence appearIcon();
  Sequence expire();
  Sequence flyOff(Element* icon);
  bool pieceDragged() const;
  Element* flyingIcon_ = nullptr;
};

}  // namespace qm
