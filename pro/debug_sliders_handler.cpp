// DebugSlidersHandler: whole seconds only; the budget refills the running countdown at once.
#include "pro/debug_sliders_handler.h"

#include <cmath>

#include "platform/engine.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// The slider's value label: the first text below it.
Element* labelOf(Element* slider) {
  // visit() can pass the slider itself, which is excluded; after the first match later texts are
  // ignored. A null slider gives null.
  Element* found = nullptr;
  if (slider)
    slider->visit([&](Element& e) {
      if (!found && &e != slider && e.text) found = &e;
    });
  return found;
}
// Drops the fraction, so 12.9 reads as 12. A missing element, or one without a slider, reads as 0.
int sliderInt(Element* slider) {
  return slider && slider->slider ? static_cast<int>(std::trunc(slider->slider->value)) : 0;
}
}  // namespace

void DebugSlidersHandler::awake() {
  secondsAddedAfterSuccessSlider = element().findInChildren("SecondsAddedAfterSuccessSlider");
  secondsInTotalHardcoreSlider = element().findInChildren("SecondsInTotalHardcoreSlider");
  // May be null here; OnChangeTotalHardcoreValue() looks again when it needs the timer.
  hardcoreTimer = engine().findComponent<HardcoreTimerHandler>();
  auto wire = [this](Element* s, void (DebugSlidersHandler::*fn)()) {
    if (!s) return;
    s->raycastTarget = true;
    // An existing drag component is reused, so wiring a slider again does not add a second one.
    auto& drag = s->getComponent<DebugSliderDrag>() ? *s->getComponent<DebugSliderDrag>() : s->addComponent<DebugSliderDrag>();
    drag.owner = this;
    drag.onChange = fn;
  };
  wire(secondsAddedAfterSuccessSlider, &DebugSlidersHandler::OnChangeAfterSuccessValue);
  wire(secondsInTotalHardcoreSlider, &DebugSlidersHandler::OnChangeTotalHardcoreValue);
}

void DebugSlidersHandler::start() {
  // A developer panel: a player without the flag never sees it.
  if (!Prefs(engine().store()).getBool(keys::godMode)) element().setActive(false);
}

void DebugSlidersHandler::onEnable() {
  // The static values are the source: each opening overwrites the slider's position and its label
  // with them. A missing slider is skipped.
  auto take = [](Element* s, int v) {
    if (!s) return;
    s->setSliderValue(static_cast<float>(v));
    setText(labelOf(s), std::to_string(v));
  };
  take(secondsAddedAfterSuccessSlider, StaticFields::secondsAddedAfterSuccess);
  take(secondsInTotalHardcoreSlider, StaticFields::secondsInTotalHardcore);
}

Json DebugSlidersHandler::inspect() const {
  return Json{{"secondsAddedAfterSuccess", StaticFields::secondsAddedAfterSuccess},
              {"secondsInTotalHardcore", StaticFields::secondsInTotalHardcore},
              {"shown", element().activeInHierarchy()}};
}

void DebugSlidersHandler::OnChangeAfterSuccessValue() {
  // Only stored and shown; unlike the total below, this value does not touch the running timer.
  StaticFields::secondsAddedAfterSuccess = sliderInt(secondsAddedAfterSuccessSlider);
  setText(labelOf(secondsAddedAfterSuccessSlider), std::to_string(StaticFields::secondsAddedAfterSuccess));
}

void DebugSlidersHandler::OnChangeTotalHardcoreValue() {
  StaticFields::secondsInTotalHardcore = sliderInt(secondsInTotalHardcoreSlider);
  setText(labelOf(secondsInTotalHardcoreSlider), std::to_string(StaticFields::secondsInTotalHardcore));
  if (!hardcoreTimer) hardcoreTimer = engine().findComponent<HardcoreTimerHandler>();
  // The new total is stored before this call, so the timer's setup can already find it.
  if (hardcoreTimer) hardcoreTimer->InitialTimerSetup();
}

// Maps a screen position linearly onto the slider's range. For a slider at x = 100, 200 wide,
// ranging from 0 to 60, a touch at 150 gives u = 0.25 and the value 15. Positions beyond either
// edge clamp to that end, and a zero width gives the minimum instead of dividing by zero.
void DebugSliderDrag::moveTo(float screenX) {
  Element& e = element();
  if (!e.slider) return;
  Rect r = e.screenRect();
  float u = r.w > 0 ? clamp01((screenX - r.x) / r.w) : 0;
  e.setSliderValue(e.slider->minValue + (e.slider->maxValue - e.slider->minValue) * u);
  // Called after the value is set, because the handlers read it back from the slider.
  if (owner && onChange) (owner->*onChange)();
}

}  // namespace qm
