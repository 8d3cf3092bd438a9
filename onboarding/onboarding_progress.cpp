// OnboardingProgress: a slider that glides to its next fifth.
#include "onboarding/onboarding_progress.h"

#include <algorithm>

#include "onboarding/onboarding_rules.h"
#include "platform/fade.h"
#include "platform/engine.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Shows the tutorial's progress on the element's slider. Start sets the stored share at once,
// while ProgressPiece glides there over half a second.
Json OnboardingProgress::inspect() const {
  const Element& e = element();
  return Json{{"value", e.slider ? e.slider->value : 0.f}};
}

void OnboardingProgress::start() {
  int step = Prefs(engine().store()).getInt(keys::onboardingProgress, 0);
  element().setSliderValue(static_cast<float>(step) / kOnboardingSteps);
}

void OnboardingProgress::ProgressPiece(int index) {
  // Stopping the running fill keeps two from writing the slider together. The new one continues
  // from the value shown, so index 1 glides from there to 0.4.
  stopAllSequences();
  startSequence(fill(static_cast<float>(index + 1) / kOnboardingSteps));
}

Sequence OnboardingProgress::fill(float target) {
  Element* bar = &element();
  float from = bar->slider ? bar->slider->value : 0.f;
  Sequence filling = fade(0, 1, 0.5f, [bar, from, target](float t) { bar->setSliderValue(from + (target - from) * t); });
  co_await filling;
}

}  // namespace qm
