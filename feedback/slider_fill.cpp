// SliderFill: value changes are noticed every frame, standing in for a change subscription.
#include "feedback/slider_fill.h"

#include <algorithm>
#include <cmath>

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

// Makes a slider's fill glide to its value. Each frame, update takes a changed slider value as the
// new target and moves the shown value one step toward it; ValueChange sets the target without
// waiting for that check.
void SliderFill::awake() {
  slider = &element();
  if (!slider->slider) slider->slider.emplace();
  fillRect = slider->findInChildren("Fill");
  if (!fillRect) logLine("SliderFill on \"" + slider->name() + "\" has no \"Fill\" child; nothing will fill");
  targetValue = curValue = seenValue_ = slider->slider->value;
}

Json SliderFill::inspect() const { return Json{{"targetValue", targetValue}, {"curValue", curValue}, {"fillSpeed", fillSpeed}}; }

void SliderFill::ValueChange() {
  if (slider && slider->slider) targetValue = slider->slider->value;
}

void SliderFill::update() {
  if (!slider || !slider->slider) return;
  if (slider->slider->value != seenValue_) {
    seenValue_ = slider->slider->value;
    targetValue = seenValue_;
  }
  float step = engine().deltaTime() * fillSpeed;
  float gap = targetValue - curValue;
  // A gap no wider than one step lands exactly on the target, so the fill never overshoots: with a
  // step of 0.1, 0.5 moves to 0.6 and 0.95 to 1.
  curValue = std::fabs(gap) <= step ? targetValue : curValue + (gap > 0 ? step : -step);
  float maxValue = slider->slider->maxValue;
  if (fillRect) fillRect->fillAmount = std::clamp(maxValue != 0 ? curValue / maxValue : 0.f, 0.f, 1.f);
}

}  // namespace qm
