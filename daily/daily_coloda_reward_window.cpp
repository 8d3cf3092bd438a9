// DailyColodaRewardWindow: opening, claim, the deck run and the great button.
#include "daily/daily_coloda_reward_window.h"

#include "daily/daily_gift_parts.h"
#include "daily/daily_reward_button_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "pro/pro_ui.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// The day number flies in at ten times its size and stops at twice its size; openSequence fades
// between these two values in 0.2 s.
constexpr float kTextStartScale = 10, kTextEndScale = 2;
}

void DailyColodaRewardWindow::hideAll() {
  for (Element* e : {newRewardsLabelFront, newRewardsLabelBack, ClaimButton, ClaimButtonGlow, BatAnimator,
                     newProLevelUnlockedLabel, CrossButton, GreatButton, GreatButtonGlow, imagesLine, imageFlashing,
                     currentDayLabel})
    show(e, false);
}

// Runs for the first opening and again from greatSequence for a further gift, so it must undo what
// an earlier claim left behind: buttons, labels, the moved strip.
void DailyColodaRewardWindow::OpenColodaDaily() {
  beginDay();
  // Scale zero keeps the number from flashing at its old size when openSequence shows it just
  // before the fade.
  if (currentRewardText) currentRewardText->setLocalScale(0);
  show(currentRewardText, false);
  hideAll();
  // An earlier claim left the strip at -deckRunDistance; without this the next day would open on
  // the gift card.
  if (imagesLine) imagesLine->setLocalPosition({0, 0, 0});
  // Until openSequence raises this flag, a swipe on the deck that reaches OnPressClaim is turned
  // away.
  claimOpen_ = false;
  canClose = true;
  show(window, true);
  startSequence(openSequence());
}

Sequence DailyColodaRewardWindow::openSequence() {
  co_await wait(0.2);
  show(currentRewardText, true);
  Element* text = currentRewardText;
  co_await fade(kTextStartScale, kTextEndScale, 0.2f, [text](float s) {
    if (text) text->setLocalScale(s);
  });
  show(currentDayLabel, true);
  co_await wait(0.2);
  show(imagesLine, true);
  if (imagesLine) imagesLine->playState(kIdleState);
  // Swipe and claim open together with the button, after the deck is in view.
  canSwipe = true;
  claimOpen_ = true;
  show(ClaimButton, true);
  show(ClaimButtonGlow, true);
  show(CrossButton, true);
}

void DailyColodaRewardWindow::OnPressClaim(bool isSwipe) {
  // The button and a swipe may both arrive in one frame: only the first claims.
  if (!claimOpen_) return;
  claimOpen_ = false;
  canSwipe = false;
  tapFeedback(engine());
  if (!isSwipe && claimEffect) claimEffect->playParticles();
  // The gift is granted and stored before the deck runs, so leaving during the run does not lose
  // it, and the picture is on the last card before that card comes into view.
  SetImageAndShow();
  show(ClaimButton, false);
  show(ClaimButtonGlow, false);
  show(CrossButton, false);
  startSequence(claimSequence());
}

// The result of the grant is not used here: the deck runs either way, and nameTheGift has already
// chosen the label's words for both cases.
void DailyColodaRewardWindow::SetImageAndShow() {
  grantTodaysGift();
  show(window, true);
}

Sequence DailyColodaRewardWindow::claimSequence() {
  // Holds off CloseWindow and OnPressGreat until the label sequence ends, although their buttons
  // appear before that.
  canClose = false;
  if (imagesLine) imagesLine->playState(kDeckState);
  Element* line = imagesLine;
  const float run = deckRunDistance;
  // The strip slows as it runs, so the last cards pass one by one before the gift stops in the middle.
  co_await fade(0, 1, kDeckRunSec, [line, run](float t) {
    // Cubic ease-out: at half time it gives 1 - 0.125 = 0.875, so a run of 3780 already stands at
    // -3307.5.
    float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    if (line) line->setLocalPosition({-run * eased, 0, 0});
  });
  if (cardFlashEffect) cardFlashEffect->playParticles();
  co_await wait(kFlashSec);
  for (Element* e : {GreatButton, GreatButtonGlow, CrossButton, imageFlashing}) show(e, true);
  if (imageFlashing) imageFlashing->playState("Flash");
  if (newImageEffect) newImageEffect->playParticles();
  co_await newLevelLabelSequence(newRewardsLabelFront, newRewardsLabelBack, BatAnimator, newProLevelUnlockedLabel);
  canClose = true;
}

void DailyColodaRewardWindow::OnPressGreat() {
  if (!canClose) return;
  canClose = false;  // one press runs the rest
  startSequence(greatSequence());
}

Sequence DailyColodaRewardWindow::greatSequence() {
  // beginDay set the day before the grant, and the grant leaves it alone, so 1 means the player
  // had received no gift when this window opened.
  if (currentRewardDay == 1) {
    // The game asks in its own words first; the system's question follows a yes.
    show(EnablePushWindow, true);
    isPushWindowVisible = true;
    // The wait ends on "not now" or on the system's answer; both lower the flag, and the lines
    // below then run in either case.
    if (isPushWindowVisible) co_await until([this] { return !isPushWindowVisible; });
    requestGiftReminders(engine());
    show(EnablePushWindow, false);
  }
  // Must come before CloseWindow, which returns at once while canClose is false.
  canClose = true;
  if (!anotherGiftWaits()) {
    CloseWindow();
  } else {
    tapFeedback(engine());
    OpenColodaDaily();
  }
}

void DailyColodaRewardWindow::OnPressEnablePush() {
  // The question stays on screen until the system's answer lowers isPushWindowVisible;
  // greatSequence then hides it.
  tapFeedback(engine());
  if (auto* events = EventLogger::find(engine())) events->LogCustomEnablePushYes();
  askSystemForReminders();
}

void DailyColodaRewardWindow::CloseEnablePushWindow() {
  tapFeedback(engine());
  if (auto* events = EventLogger::find(engine())) events->LogCustomEnablePushNo();
  show(EnablePushWindow, false);
  isPushWindowVisible = false;
}

void DailyColodaRewardWindow::CloseWindow() {
  // While the deck runs the gift is not yet shown: the cross waits like the great button.
  if (!canClose) return;
  claimOpen_ = false;
  // This window hangs beside the card's window, not inside it, so it has to be hidden on its own.
  show(EnablePushWindow, false);
  closeGiftWindow();
}

Json DailyColodaRewardWindow::inspect() const {
  return Json{{"rewardsToGet", rewardsToGet},         {"rewardsReceived", rewardsReceived},
              {"currentRewardDay", currentRewardDay}, {"canClose", canClose},
              {"canSwipe", canSwipe},                 {"isPushWindowVisible", isPushWindowVisible},
              {"claimOpen", claimOpen_},              {"granted", granted_},
              {"open", shown(window)}, {"deckAt", imagesLine ? imagesLine->localPosition().x : 0.f}};
}

}  // namespace qm
