// An endless slow blink: out, in, out … from whatever opacity the element has.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class FadingLevelsCount : public Component {
 public:
  const char* className() const override { return "FadingLevelsCount"; }
  void onEnable() override;
  void StartFading(Element& target);

  SequenceHandle fading = 0;
  float fadingTime = 0.25f;

 private:
  Sequence blink(Element* target);
};

}  // namespace qm
