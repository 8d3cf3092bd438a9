// The pulsing effect: the element fades out and in, a set number of times or until disabled.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class Fading : public Component {
 public:
  const char* className() const override { return "Fading"; }
  Json inspect() const override;
  void onEnable() override;
  void onDisable() override;

  void StartFading(Element& target);
  void SetFadesNumber(int value);
  void StopFading();

  SequenceHandle fading = 0;
  float fadingTime = 0.6f;
  int fadesNumber = 0;  // 0: pulse without end
  int currentFadeNumber = 0;

 private:
  Sequence pulse(Element* target);
};

// Adds the pulse to an element, or switches its existing one back on.
Fading& addFading(Element& e);
// Switches the element's pulse off (its opacity back at 1) when it has one.
void removeFading(Element& e);

}  // namespace qm
