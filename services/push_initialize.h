// PushInitialize: starts the push service once per run and reacts to an opened notification.
#pragma once
#include <functional>

#include "platform/component.h"

namespace qm {

class PushInitialize : public Component {
 public:
  static constexpr const char* kDailyButton = "DailyRewardButtonHandler";

  const char* className() const override { return "PushInitialize"; }
  Json inspect() const override { return Json{{"isInitialized", isInitialized}}; }
  void start() override;

  static PushInitialize* find(const Engine& engine);

  // Restarts the daily gift button's set-up when the main menu has one.
  void NotificationOpened();
  // How the daily gift button restarts its set-up; the button sets it when it finds this object.
  std::function<void(Component& dailyButton)> restartDailyButton;

  bool isInitialized = false;
};

}  // namespace qm
