// The level stopwatch on the scene object "TimeManager".
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class Element;

class TimeManager : public Component {
 public:
  const char* className() const override { return "TimeManager"; }
  Json inspect() const override;
  void update() override;

  void StartTimer() { timerActive = true; }
  void StopTimer() { timerActive = false; }
  void ResetTimer() { timer = 0; }
  float GetTime() const { return timer; }
  // "SS'mmm": the seconds part and the milliseconds part.
  std::string GetTimerValue() const;
  void SetIsEnded(bool value) { ended = value; }

  bool timerActive = false;
  float timer = 0;
  Element* timerText = nullptr;  // not written here
  bool ended = false;
};

// The screen's stopwatch, found by its object's name; null when the screen has none.
TimeManager* findTimeManager(class Engine& engine);

}  // namespace qm
