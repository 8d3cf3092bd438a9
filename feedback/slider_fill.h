// A slider whose fill glides toward its value at a set speed instead of jumping.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

// Sits on a slider element; the fill rectangle is its child "Fill", whose horizontal fill amount
// stands for the right anchor.
class SliderFill : public Component {
 public:
  const char* className() const override { return "SliderFill"; }
  Json inspect() const override;
  void awake() override;
  void update() override;
  void ValueChange();

  float fillSpeed = 1;  // slider units per second
  Element* slider = nullptr;
  Element* fillRect = nullptr;
  float targetValue = 0, curValue = 0;

 private:
  float seenValue_ = 0;
};

}  // namespace qm
