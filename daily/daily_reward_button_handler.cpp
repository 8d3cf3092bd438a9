// DailyRewardButtonHandler: the set-up sequence over the schedule rules, and the reminders.
#include "daily/daily_reward_button_handler.h"

#include <memory>
#include <vector>

#include "daily/daily_coloda_reward_window.h"
#include "daily/daily_gift_rules.h"
#include "daily/daily_reward_window.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"
#include "platform/services/send_after.h"
#include "pro/pro_ui.h"
#include "services/push_initialize.h"
#include "services/push_reminders.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void DailyRewardButtonHandler::onEnable() {
  // The callback captures nothing and works on the component it is handed, so it holds no pointer
  // to this handler; a component of another type is ignored.
  pushInitializeHandler = PushInitialize::find(engine());
  if (pushInitializeHandler)
    pushInitializeHandler->restartDailyButton = [](Component& c) {
      if (auto* self = dynamic_cast<DailyRewardButtonHandler*>(&c)) self->SetupButton();
    };
  SetupButton();
}

void DailyRewardButtonHandler::SetupButton() { startSequence(setupSequence()); }

Sequence DailyRewardButtonHandler::setupSequence() {
  Engine* e = &engine();
  // PushInitialize is looked up afresh at each check instead of being held, so one that appears
  // during the wait is noticed.
  auto ready = [e] {
    auto* push = PushInitialize::find(*e);
    return push && push->isInitialized;
  };
  if (!ready()) co_await until(ready);
  pushInitializeHandler = PushInitialize::find(*e);

  bool justSetUp = false;
  if (StaticFields::isNeedToSetupPush) {
    // Cleared before the work begins, so a later run of this sequence does not repeat the first
    // set-up.
    StaticFields::isNeedToSetupPush = false;
    justSetUp = true;
    SetupInitialPush();
  }

  // The stored values are read after SetupInitialPush, which may just have written nextUpdateTime;
  // read earlier, giftSetup would work from the old time.
  Prefs prefs(e->store());
  GiftSetupInput in;
  in.rewardsToGet = prefs.getInt(keys::rewardsToGet, 0);
  in.rewardsReceived = prefs.getInt(keys::rewardsReceived, 0);
  in.nextUpdateTime = prefs.getString(keys::nextUpdateTime, "");
  in.isPushRequested = prefs.getBool(keys::isPushRequested);
  in.justSetUp = justSetUp;
  // giftSetup decides and this method carries out: the store writes, the reminders and the display
  // below all follow from the returned outcome.
  GiftSetupOutcome out = giftSetup(in, e->clock(), e->clock().localNow());
  for (auto& line : out.logLines) logLine(line);

  // The fields are refreshed even when nothing needs storing, because OnPressButton and update
  // work from them and not from the store.
  rewardsToGet = out.rewardsToGet;
  rewardsReceived = out.rewardsReceived;
  nextUpdate = out.nextUpdate;
  if (out.countersChanged) {
    prefs.setInt(keys::rewardsToGet, rewardsToGet);
    prefs.setInt(keys::rewardsReceived, rewardsReceived);
  }
  if (out.storeNextUpdateTime) prefs.setString(keys::nextUpdateTime, *out.storeNextUpdateTime);
  if (out.countersChanged || out.storeNextUpdateTime) prefs.save();
  if (out.remindersFrom) {
    // The old ids are read and cancelled before the new batch is posted, since that batch replaces
    // the stored list once it is accepted.
    for (const std::string& id : prefs.getStringArray(keys::notificationsIds)) ClearNotification(id);
    scheduleReminders(*out.remindersFrom);
  }
  showState(out.showBadge, out.hideButton);
  ++setupsFinished_;
}

// The badge takes precedence: when showBadge is true, hideButton is ignored and the button is
// shown.
void DailyRewardButtonHandler::showState(bool showBadge, bool hideButton) {
  Element* pulse = button;
  if (!showBadge) {
    // Between gifts the button stays, with the countdown behind it.
    show(button, !hideButton);
    show(styleToggle, !hideButton);
    if (pulse && pulse->animator) pulse->animator->playing = false;
    show(newRewardsLabel, false);
    return;
  }
  show(newRewardsLabel, true);
  if (newRewardsLabel && newRewardsLabel->child(0)) newRewardsLabel->child(0)->setText(std::to_string(rewardsToGet));
  if (pulse && pulse->animator) pulse->playState(kPulseState);
  show(button, true);
  show(styleToggle, true);
}

void DailyRewardButtonHandler::SetupInitialPush() {
  Engine& e = engine();
  LocalTime next = nextNoon(e.clock(), e.clock().localNow());
  Prefs prefs(e.store());
  prefs.setString(keys::nextUpdateTime, formatLocalTime(next));
  // Saved before the reminders go out, so the next gift time does not depend on the push service
  // accepting them.
  prefs.save();
  scheduleReminders(next);
}

void DailyRewardButtonHandler::scheduleReminders(const LocalTime& base) {
  Engine& e = engine();
  PushService& push = PlatformServices::of(e).push();
  const std::string user = push.userId();
  // One fresh list per batch; it is stored only when every reminder of the batch was accepted, so a
  // refused post leaves the stored ids (and the gifts) as they were.
  auto ids = std::make_shared<std::vector<std::string>>();
  Store* store = &e.store();
  for (const LocalTime& t : reminderTimes(e.clock(), base)) {
    // The callback shares ownership of the id list and holds the store instead of this handler, so
    // it needs neither this call nor the handler to be still alive. Ids are kept in the order the
    // answers come in, and the size equals kDailyReminders just once, so a batch is stored a
    // single time.
    postReminder(push, reminderRequest(user, sendAfterText(t)), [ids, store](const std::string& id) {
      ids->push_back(id);
      if (ids->size() == static_cast<size_t>(kDailyReminders)) {
        Prefs prefs(*store);
        prefs.setStringArray(keys::notificationsIds, *ids);
        prefs.save();
      }
    });
  }
}

void DailyRewardButtonHandler::ClearNotification(const std::string& notificationId) {
  PlatformServices::of(engine()).push().deleteNotification(notificationId);
}

void DailyRewardButtonHandler::OnPressButton() {
  tapFeedback(engine());
  if (rewardsToGet <= 0) {
    show(allRewardsReceivedWindow, true);
    // Fills in the countdown text at once, so the window does not wait for the next update to show
    // it.
    update();
    return;
  }
  if (StaticFields::isColodaDaily) {
    if (dailyColodaWindowHandler) dailyColodaWindowHandler->OpenColodaDaily();
  } else if (dailyWindowHandler) {
    dailyWindowHandler->OpenChestChooser();
  }
}

void DailyRewardButtonHandler::CloseAllRewards() {
  tapAndShow(engine(), allRewardsReceivedWindow, false);
}

void DailyRewardButtonHandler::update() {
  // Stays 0 when no next gift time is known, so the window then shows the countdown text for zero.
  // A time 90 seconds ahead gives 90, and a time already past gives a negative number.
  double left = 0;
  if (nextUpdate) left = std::chrono::duration<double>(nextUpdate->instant - engine().clock().now()).count();
  // A player who waits on the menu sees the gift arrive when the countdown runs out.
  if (nextUpdate && left <= 0 && recheckedFor_ != nextUpdate->instant) {
    // Remembers which gift time has been handled; otherwise each later update past that moment
    // would start another set-up sequence. When the set-up brings a new nextUpdate, its instant
    // differs and the check is armed again.
    recheckedFor_ = nextUpdate->instant;
    SetupButton();
  }
  if (shown(allRewardsReceivedWindow) && allRewardsReceivedTimerText)
    allRewardsReceivedTimerText->setText(countdownText(left));
}

Json DailyRewardButtonHandler::inspect() const {
  return Json{{"rewardsToGet", rewardsToGet},
              {"rewardsReceived", rewardsReceived},
              {"nextUpdate", nextUpdate ? Json(formatLocalTime(*nextUpdate)) : Json(nullptr)},
              {"setupsFinished", setupsFinished_}};
}

}  // namespace qm
