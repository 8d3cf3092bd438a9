// The hint hand: fades in, travels between two world points, fades out, and again, until hidden.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class HandHandler : public Component {
 public:
  const char* className() const override { return "HandHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;

  void ShowAndStartMoving();
  void HideHand();
  void handAnim();

  Element* connector = nullptr;  // not used
  Element* arrow = nullptr;

 private:
  Sequence cycle();
};

}  // namespace qm
