// HardcoreTimerHandler: the countdown runs in scaled time, so a pause freezes it with everything else.
#include "pro/hardcore_timer_handler.h"

#include "feedback/audio_handler.h"
#include "feedback/fading.h"
#include "platform/engine.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"

namespace qm {

// Drains one budget of seconds while timerOn is set and reports to the level when it is used up.
// awake creates the slider if the element has none, and start then fills it through
// InitialTimerSetup, which relies on it. FreezeTime stops the clock and changes its look, while
// RestoreInitialLook only undoes the look, so StartTimer is still needed to run on.
void HardcoreTimerHandler::awake() {
  bar = &element();
  if (!bar->slider) bar->slider.emplace();
  fill = bar;
  fillGradient = bar;
  sosulki = element().findInChildren("Sosulki");
  timerText = element().findInChildren("TimerText");
  findElements({{&currentTurnLabel, "CurrentTurnLabel"}});
}

void HardcoreTimerHandler::start() { InitialTimerSetup(); }

Json HardcoreTimerHandler::inspect() const {
  return Json{{"timerOn", timerOn},
              {"timerValue", timerValue},
              {"totalTime", totalTime},
              {"previousTimerValue", previousTimerValue},
              {"maxValue", bar && bar->slider ? bar->slider->maxValue : 0.f},
              {"frozen", frozen_},
              {"sosulkiFill", sosulki ? sosulki->fillAmount : 0.f}};
}

void HardcoreTimerHandler::showValue() {
  if (bar) bar->setSliderValue(timerValue);
  setText(timerText, wholeText(timerValue));
}

// Leaves timerOn and totalTime alone, so a call during a run refills the countdown without
// stopping it.
void HardcoreTimerHandler::InitialTimerSetup() {
  float budget = static_cast<float>(StaticFields::secondsInTotalHardcore);
  if (bar) {
    bar->slider->minValue = 0;
    bar->slider->maxValue = budget;
  }
  timerValue = budget;
  showValue();
}

void HardcoreTimerHandler::update() {
  if (!timerOn) return;
  float dt = engine().deltaTime();
  totalTime += dt;
  timerValue -= dt;
  showValue();
  if (timerValue <= 0) {
    // Cleared before the call, so TimeEnded is not called again on the next frame.
    timerOn = false;
    if (auto* loader = engine().findComponent<HardcorePieceImageLoader>()) loader->TimeEnded(false, false);
  }
}

// Works by difference: with a budget of 60, a first call at 48.5 returns 11.5 and a second at 40
// returns 8.5. Each call moves the mark, so a second reader would shorten the first one's result.
float HardcoreTimerHandler::GetPassedTime() {
  float passed = previousTimerValue - timerValue;
  previousTimerValue = timerValue;
  return passed;
}

void HardcoreTimerHandler::FreezeTime() {
  if (currentTurnLabel) {
    currentTurnLabel->setText(kFreezeMessage);
    addFading(*currentTurnLabel);
  }
  frozen_ = true;
  if (fillGradient && fillGradient->slider) {
    fillGradient->slider->fillColor = FrozenTimerSprite;
    fillGradient->touchContent();
  }
  if (sosulki) {
    float max = bar && bar->slider ? bar->slider->maxValue : 0;
    // Covers the same share as the bar: 15 of 60 gives 0.25. A maximum of 0 gives 0 instead of a
    // division by zero.
    sosulki->fillAmount = max > 0 ? clamp01(bar->slider->value / max) : 0;
    sosulki->setActive(true);
    sosulki->touchContent();
  }
  timerOn = false;
  if (auto* a = audioOf(engine())) a->stopArcadeClockSound(1);
}

void HardcoreTimerHandler::RestoreInitialLook() {
  frozen_ = false;
  if (fillGradient && fillGradient->slider) {
    fillGradient->slider->fillColor = NormalTimerSprite;
    fillGradient->touchContent();
  }
  show(sosulki, false);
}

}  // namespace qm
