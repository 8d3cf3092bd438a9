// Fades an element in whenever it is switched on; can fade it out and switch it off.
#pragma once
#include "platform/component.h"

namespace qm {

class FadeInOnEnable : public Component {
 public:
  const char* className() const override { return "FadeInOnEnable"; }
  void onEnable() override;
  void FadeOutAndDisable();

  float fadingTime = 0.4f;
  bool isFadeIn = true;

 private:
  Sequence fadeOutThenHide();
};

}  // namespace qm
