// The tutorial's progress bar: its share of the five tutorial steps.
#pragma once
#include "platform/component.h"

namespace qm {

class OnboardingProgress : public Component {
 public:
  const char* className() const override { return "OnboardingProgress"; }
  Json inspect() const override;
  void start() override;
  // Fills the bar to (index + 1) ÷ 5.
  void ProgressPiece(int index);

 private:
  Sequence fill(float target);
};

}  // namespace qm
