// DailyRewardWindow: the chooser, the chosen chest's opening and the great button.
#include "daily/daily_reward_window.h"

#include <string>

#include "daily/daily_gift_parts.h"
#include "daily/daily_reward_button_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "pro/pro_ui.h"
#include "services/event_logger.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Runs one gift round from chooser to prize, and repeats it while gifts wait. OpenChestChooser
// resets the window and sets choosing_; OnPressChest accepts one press, grants the gift through
// SetImageAndShow and hands the animation to chestSequence. That sequence brings up the great
// button, whose press either starts another round or closes the window. The day counters and the
// grant itself come from the base class, while choosing_ alone decides whether a chest press
// counts.
void DailyRewardWindow::OpenChestChooser() {
  beginDay();
  show(GreatButton, false);
  show(newRewardsLabelFront, false);
  show(newRewardsLabelBack, false);
  show(BatAnimator, false);
  show(newProLevelUnlockedLabel, false);
  // The picture's holder starts at zero scale because chestSequence grows it back to 1; in a
  // repeated round it would otherwise still show the previous prize.
  if (newHardcoreImage && newHardcoreImage->parent()) newHardcoreImage->parent()->setLocalScale(0);
  // An earlier round has faded the chests to opacity 0, so each is restored here. Only x is kept,
  // since it sets the chests apart.
  for (Element* chest : chestsArray) {
    if (!chest) continue;
    chest->setActive(true);
    chest->setLocalScale(1);
    chest->setOpacity(1);
    chest->setLocalPosition({chest->localPosition().x, 0, 0});
  }
  show(LaterButton, true);
  show(window, true);
  if (chestsAnimator) chestsAnimator->playState(kShakingState);
  choosing_ = true;
}

void DailyRewardWindow::OnPressChest(int chosenChest) {
  if (!choosing_ || chosenChest < 0 || chosenChest >= static_cast<int>(chestsArray.size())) return;
  // Cleared before anything else starts, so a second tap during the animation can't grant another
  // gift.
  choosing_ = false;
  tapFeedback(engine());
  for (int i = 0; i < static_cast<int>(chestsArray.size()); ++i) {
    Element* chest = chestsArray[static_cast<size_t>(i)];
    if (i != chosenChest && chest) startSequence(fadeOpacity(*chest, 1, 0, 0.3f));
  }
  show(LaterButton, false);
  SetImageAndShow();
  startSequence(chestSequence(chosenChest));
}

void DailyRewardWindow::SetImageAndShow() {
  if (grantTodaysGift()) {
    // This window never asks in the game's own words, so the reminders follow the first gift at once.
    if (currentRewardDay == 1) requestGiftReminders(engine());
    Prefs prefs(engine().store());
    std::string list;
    for (int n : prefs.getIntArray(keys::unlockedHardcoreIndexes)) list += (list.empty() ? "" : ", ") + std::to_string(n);
    logLine("FILENAMES = " + list);
  }
  // Runs whether or not a gift was granted, so the menu button is set up again in both cases.
  if (buttonHandler) buttonHandler->SetupButton();
}

Sequence DailyRewardWindow::chestSequence(int chosen) {
  Element* chest = chestsArray[static_cast<size_t>(chosen)];
  if (chest && chest->child(0)) chest->child(0)->playParticles();
  if (chestsAnimator) chestsAnimator->playState(kClaimState);
  co_await wait(1);
  if (chestClaimEffect) chestClaimEffect->playParticles();
  co_await wait(2);
  show(GreatButton, true);
  show(newRewardsLabelFront, true);
  show(newRewardsLabelBack, true);
  show(BatAnimator, true);
  show(newProLevelUnlockedLabel, true);
  // The prize takes the chosen chest's place.
  if (chest) startSequence(fadeOpacity(*chest, 1, 0, 0.3f));
  Element* holder = newHardcoreImage ? newHardcoreImage->parent() : nullptr;
  // The holder grows over the same 0.3 s in which the chest fades; the sequence goes on once it
  // has full size.
  co_await fade(0, 1, 0.3f, [holder](float s) {
    if (holder) holder->setLocalScale(s);
  });
  if (currentRewardDay == 1) {
    co_await wait(0.5);
    // Raised before the request, which may clear it at once; the wait is then skipped. Otherwise
    // the sequence stays here, and the picture's effect plays only after the flag drops.
    isPushWindowVisible = true;
    askSystemForReminders();
    if (isPushWindowVisible) co_await until([this] { return !isPushWindowVisible; });
  }
  if (newImageEffect) newImageEffect->playParticles();
}

void DailyRewardWindow::OnPressGreat() {
  if (!anotherGiftWaits()) {
    CloseWindow();
    return;
  }
  tapFeedback(engine());
  OpenChestChooser();
}

void DailyRewardWindow::CloseWindow() {
  choosing_ = false;
  closeGiftWindow();
}

Json DailyRewardWindow::inspect() const {
  return Json{{"rewardsToGet", rewardsToGet}, {"rewardsReceived", rewardsReceived},
              {"currentRewardDay", currentRewardDay}, {"isPushWindowVisible", isPushWindowVisible},
              {"choosing", choosing_}, {"granted", granted_}, {"open", shown(window)}};
}

}  // namespace qm
