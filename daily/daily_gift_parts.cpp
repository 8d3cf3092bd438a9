// Shared steps of the gift windows.
#include "daily/daily_gift_parts.h"

#include <string>

#include "daily/daily_reward_button_handler.h"
#include "feedback/audio_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void DailyGiftWindow::OpenWindow() { tapAndShow(engine(), window, true); }

// Sequences stop first, so an opening or claim still running cannot show or move elements of the
// new day.
void DailyGiftWindow::beginDay() {
  stopAllSequences();
  readRewardCounts();
  // The day on offer is one past the gifts received: with 2 received the label reads 3.
  currentRewardDay = rewardsReceived + 1;
  setText(currentRewardText, std::to_string(currentRewardDay));
}

void DailyGiftWindow::closeGiftWindow() {
  tapFeedback(engine());
  stopAllSequences();
  // Set up again after the grants, so that the button follows the changed counts and a request
  // from requestGiftReminders is picked up.
  if (buttonHandler) buttonHandler->SetupButton();
  show(window, false);
}

bool DailyGiftWindow::grantTodaysGift() {
  // lastGranted_ also feeds anotherGiftWaits, so after a failed grant the great button closes the
  // window even while gifts wait.
  lastGranted_ = grantAndShowGift(engine(), newHardcoreImage, refreshNewLevelsBadge).has_value();
  if (lastGranted_) ++granted_;
  nameTheGift(newRewardsLabelFront, newProLevelUnlockedLabel, lastGranted_);
  // grantGift changed the stored counts; rewardsToGet must now hold what is left for
  // anotherGiftWaits.
  readRewardCounts();
  return lastGranted_;
}

void DailyGiftWindow::askSystemForReminders() {
  // The callback takes the engine and the class name instead of `this`, because the answer may
  // come after the window is destroyed.
  Engine* e = &engine();
  const std::string windowClass = className();
  PlatformServices::of(*e).push().promptForPermission([e, windowClass](bool accepted) {
    if (auto* events = EventLogger::find(*e)) accepted ? events->LogSystemEnablePushYes() : events->LogSystemEnablePushNo();
    // The window may have gone while the system asked.
    if (auto* self = dynamic_cast<DailyGiftWindow*>(e->findComponentByClass(windowClass))) self->isPushWindowVisible = false;
  });
}

void DailyGiftWindow::readRewardCounts() {
  Prefs prefs(engine().store());
  rewardsToGet = prefs.getInt(keys::rewardsToGet, 0);
  rewardsReceived = prefs.getInt(keys::rewardsReceived, 0);
}

std::optional<GrantedGift> grantAndShowGift(Engine& engine, Element* image, const std::function<void()>& refreshBadge) {
  Prefs prefs(engine.store());
  // From here the gift is stored. A picture that fails to decode below is logged, but the gift
  // stays granted and is returned.
  auto gift = grantGift(prefs, engine.appData());
  if (!gift) return std::nullopt;
  if (image) {
    TexturePtr t = engine.images().appData(gift->thumbnail);
    // The width check also guards the division in the next step.
    if (t && t->width > 0 && t->height > 0 && image->size().x > 0) {
      // The proportion is height over width: the deck's 436 by 596 picture asks for about 1.37.
      Crop c = cropToAspect(image->size().y / image->size().x, static_cast<float>(t->width), static_cast<float>(t->height));
      image->setSprite(Sprite::cut(t, Rect{0, 0, c.width, c.height}));
    } else {
      logLine("daily gift: " + gift->thumbnail + " could not be decoded");
    }
  }
  if (refreshBadge) refreshBadge();
  if (auto* events = EventLogger::find(engine)) {
    events->LogOpenDaily();
    // Counted after the grant, which appended one entry: with three earlier entries this logs 4.
    events->LogUnlockedDailyLevels(static_cast<int>(prefs.getIntArray(keys::unlockedHardcoreIndexes).size()));
  }
  return gift;
}

void nameTheGift(Element* front, Element* caption, bool granted) {
  setText(front, granted ? "NEW PRO LEVEL!" : "ON ITS WAY");
  setText(caption, granted ? "It waits at the end of the pro list" : "The gift waits until its picture is downloaded");
}

Sequence newLevelLabelSequence(Element* front, Element* back, Element* mascot, Element* caption) {
  show(front, true);
  show(back, true);
  // Both start scales are set before the first fade, so the back waits at half width while the
  // front shrinks. The whole label takes 0.4 s.
  if (back) back->setLocalScale(Vec3{0.5f, 1, 1});
  if (front) front->setLocalScale(1.3f);
  co_await fade(1.3f, 1, 0.2f, [front](float s) {
    if (front) front->setLocalScale(s);
  });
  show(mascot, true);
  show(caption, true);
  co_await fade(0.5f, 1, 0.2f, [back](float s) {
    if (back) back->setLocalScale(Vec3{s, 1, 1});
  });
}

void requestGiftReminders(Engine& engine) {
  Prefs prefs(engine.store());
  // The stored flag outlasts this launch, while isNeedToSetupPush lives only as long as the
  // process.
  prefs.setBool(keys::isPushRequested, true);
  prefs.save();
  StaticFields::isNeedToSetupPush = true;
}

}  // namespace qm
