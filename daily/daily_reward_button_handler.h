// DailyRewardButtonHandler: the menu's daily gift button. It keeps the noon schedule, the badge, the
// countdown window and the reminder notifications, and opens the gift window.
#pragma once
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/component.h"

namespace qm {

class Element;
class PushInitialize;
class DailyRewardWindow;
class DailyColodaRewardWindow;

class DailyRewardButtonHandler : public Component {
 public:
  static constexpr const char* kPulseState = "HeartbeatDaily";

  const char* className() const override { return "DailyRewardButtonHandler"; }
  Json inspect() const override;
  void onEnable() override;
  void update() override;

  void SetupButton();
  void OnPressButton();
  void CloseAllRewards();
  void SetupInitialPush();
  void ClearNotification(const std::string& notificationId);

  Element* button = nullptr;       // hides for good after the seventh gift
  Element* styleToggle = nullptr;  // the menu's gift style toggle, shown with the button
  Element* newRewardsLabel = nullptr;
  Element* allRewardsReceivedWindow = nullptr;
  Element* allRewardsReceivedTimerText = nullptr;
  DailyRewardWindow* dailyWindowHandler = nullptr;
  DailyColodaRewardWindow* dailyColodaWindowHandler = nullptr;
  PushInitialize* pushInitializeHandler = nullptr;
  int rewardsToGet = 0;
  int rewardsReceived = 0;
  std::optional<LocalTime> nextUpdate;

 private:
  Sequence setupSequence();
  void scheduleReminders(const LocalTime& base);
  void showState(bool showBadge, bool hideButton);
  int setupsFinished_ = 0;
  std::optional<TimePoint> recheckedFor_;
};

}  // namespace qm
