// The floating praise label: a word of praise that grows and fades, then the coins won.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

// Child 0 holds the praise text; child 1 the coins group, whose child 1 is the coins text.
class ScoreTextPrefabHandler : public Component {
 public:
  const char* className() const override { return "ScoreTextPrefabHandler"; }
  Json inspect() const override;
  void awake() override;

  void ShowOrHideCoins(bool isVisible);
  // Grows, fades and finally destroys the label.
  void Play();

  Element* CoinsText = nullptr;
  Element* PuzzleLogo = nullptr;  // not used

 private:
  Sequence grow();
  Sequence coins();
};

}  // namespace qm
