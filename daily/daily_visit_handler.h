// DailyVisitHandler: when the menu opens on a new local day, moves the days-in-a-row count on and
// opens the prize window, and after days away the welcome-back window as well.
#pragma once
#include "platform/component.h"

namespace qm {

class DailyrewardWindowHandler;
class WelcomeBackWindowHandler;

class DailyVisitHandler : public Component {
 public:
  const char* className() const override { return "DailyVisitHandler"; }
  Json inspect() const override { return Json{{"visits", visits_}}; }
  void onEnable() override;

  DailyrewardWindowHandler* daysInRowWindow = nullptr;
  WelcomeBackWindowHandler* welcomeBackWindow = nullptr;

 private:
  int visits_ = 0;
};

}  // namespace qm
