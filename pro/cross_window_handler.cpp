// CrossWindowHandler: an unlock from here ends the level without results and opens the new-level window.
#include "pro/cross_window_handler.h"

#include "feedback/audio_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "pro/bonuses_handler.h"
#include "pro/hardcore_level_completed.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"
#include "services/ads_controller.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Drives the choices of the level's ✕ window. onEnable() clears the reward flag and shows the
// buttons that the stored progress allows. Pressing unlock only starts the advert; its outcome
// comes through the two reports registered here, where adRewardAchieved() sets the flag and
// rewardedDismissed() acts on it. The flag must therefore be set by the time the dismissal
// arrives.
void CrossWindowHandler::awake() {
  UnlockForAdButton = element().findInChildren("UnlockForAdButton");
  NextLevelButton = element().findInChildren("CrossNextLevelButton");
  takeAdvertReports(engine(), AdsController::kCrossWindow, &CrossWindowHandler::adRewardAchieved,
                    &CrossWindowHandler::rewardedDismissed);
}

// Looked up on first use and then kept; it can still be null, so callers check it.
HardcorePieceImageLoader* CrossWindowHandler::piece() {
  if (!pieceImageLoaderHandler) pieceImageLoaderHandler = engine().findComponent<HardcorePieceImageLoader>();
  return pieceImageLoaderHandler;
}

void CrossWindowHandler::onEnable() {
  // A reward left from an earlier opening must not count for this one.
  isRewardAchieved = false;
  CrossButtons b = crossButtons(readProgressCounters(Prefs(engine().store())));
  show(UnlockForAdButton, b.unlockForAd);
  show(NextLevelButton, b.next);
}

Json CrossWindowHandler::inspect() const {
  return Json{{"UnlockForAdButton", shown(UnlockForAdButton)},
              {"NextLevelButton", shown(NextLevelButton)},
              {"isRewardAchieved", isRewardAchieved},
              {"shown", element().activeInHierarchy()}};
}

void CrossWindowHandler::OnContinuePress() {
  if (auto* p = piece()) p->OnCrossResume(false);
}

void CrossWindowHandler::OnFinishPress() {
  if (auto* p = piece()) p->OnCrossPress();
}

void CrossWindowHandler::OnUnlockForAdPress() {
  auto* ads = AdsController::find(engine());
  if (!ads) {
    logLine("cross window: no advert controller; the level stays locked");
    return;
  }
  ads->ShowRewarded(true);
}

void CrossWindowHandler::OnNextLevelPress() { openNextProLevel(engine()); }

void CrossWindowHandler::rewardedDismissed() {
  Engine& e = engine();
  // The music comes back whether or not the advert earned a level.
  if (auto* a = audioOf(e)) a->playArcadeMusic(1);
  NextProLevel next = takeRewardedLevel(e, isRewardAchieved);
  // Without a level to unlock, the window stays open and the time scale is left as it was.
  if (!next.found()) return;
  if (auto* b = e.findComponent<BonusesHandler>()) b->RemoveAllBonuses();
  // The window opens with play frozen, so time has to run again before the level is left.
  e.setTimeScale(1);
  if (auto* p = piece()) p->OnCrossResume(true);
  unlockRewardedLevel(e, next);
  element().setActive(false);
}

}  // namespace qm
