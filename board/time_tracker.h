// The play-time tracker: one object for the whole run, counting from a stored date and time.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class TimeTracker : public Component {
 public:
  const char* className() const override { return "TimeTracker"; }
  Json inspect() const override;
  // A second copy brought by a later screen destroys itself.
  void awake() override;
  void update() override;

  void SaveCurrentTime();
  void ResetCurrentTime();
  float GetCurrentTime() const;
  std::string GetCurrentTimeString() const;

  float passedTime = 0;

 private:
  Sequence storeEveryFiveSeconds();
  bool alive_ = false;
};

}  // namespace qm
