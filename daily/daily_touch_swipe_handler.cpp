// The deck's swipe claims through the window, which keeps the one flag for both ways to claim.
#include "daily/daily_touch_swipe_handler.h"

#include "daily/daily_coloda_reward_window.h"

namespace qm {

void DailyTouchSwipeHandler::onPointerUp(const PointerEvent&) {
  if (!window_ || !window_->canSwipe) return;
  window_->canSwipe = false;
  window_->OnPressClaim(true);
}

}  // namespace qm
