// The pro countdown: one budget of seconds for all ten turns, draining only while a piece waits.
#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_kit.h"

namespace qm {

class Element;

class HardcoreTimerHandler : public Component {
 public:
  const char* className() const override { return "HardcoreTimerHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;
  void update() override;

  // The bar's maximum and the countdown both become the budget; the debug panel calls it again.
  void InitialTimerSetup();
  void StartTimer() { timerOn = true; }
  void StopTimer() { timerOn = false; }
  // Countdown seconds used since the previous call.
  float GetPassedTime();
  void FreezeTime();
  void RestoreInitialLook();

  bool timerOn = false;
  float timerValue = 60;
  float totalTime = 0;
  // Starts at 60 whatever the budget, so a first turn under another budget is off by the difference.
  float previousTimerValue = 60;

  Element* bar = nullptr;  // the slider itself
  Element* fill = nullptr;
  Element* fillGradient = nullptr;
  Color NormalTimerSprite = Color::hex("#EFCA5C");
  Color FrozenTimerSprite = look::kFreeze;
  Element* sosulki = nullptr;
  Element* timerText = nullptr;
  Element* currentTurnLabel = nullptr;

  static constexpr const char* kFreezeMessage = "<color=#82D5F3>TIMER FREEZED</color> UNTIL NEXT TURN";

 private:
  void showValue();
  bool frozen_ = false;
};

}  // namespace qm
