// Fading: one fade-out and fade-in per cycle, both on the engine's fade helper.
#include "feedback/fading.h"

#include "platform/element.h"
#include "platform/fade.h"

namespace qm {

// Pulses an element's opacity with a looping sequence tied to the component's enabled state.
// Enabling starts the loop on the component's own element, and disabling restores full opacity and
// stops it. addFading and removeFading toggle that state, so the component stays on the element
// for reuse.
Json Fading::inspect() const {
  return Json{{"fadingTime", fadingTime}, {"fadesNumber", fadesNumber}, {"currentFadeNumber", currentFadeNumber},
              {"running", isRunning(fading)}};
}

Sequence Fading::pulse(Element* target) {
  for (;;) {
    co_await fadeOpacity(*target, 1, 0, fadingTime);
    co_await fadeOpacity(*target, 0, 1, fadingTime);
    // Counting happens after the fade-in, so a limited pulse ends opaque: with fadesNumber 2 from
    // a zero count, it returns after the second full cycle.
    if (fadesNumber != 0) {
      currentFadeNumber += 1;
      if (currentFadeNumber >= fadesNumber) co_return;
    }
  }
}

void Fading::onEnable() {
  element().setOpacity(1);
  fading = startSequence(pulse(&element()));
}

void Fading::onDisable() {
  element().setOpacity(1);
  StopFading();
}

void Fading::StartFading(Element& target) { fading = startSequence(pulse(&target)); }

void Fading::SetFadesNumber(int value) {
  fadesNumber = value;
  currentFadeNumber = 0;
}

void Fading::StopFading() {
  stopAllSequences();
  fading = 0;
}

Fading& addFading(Element& e) {
  if (auto* f = e.getComponent<Fading>()) {
    f->setEnabled(true);
    return *f;
  }
  return e.addComponent<Fading>();
}

void removeFading(Element& e) {
  if (auto* f = e.getComponent<Fading>()) f->setEnabled(false);
}

}  // namespace qm
