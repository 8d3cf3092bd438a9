// The card deck's touch area: a touch released on it claims the top card, once per deck.
#pragma once
#include "platform/component.h"

namespace qm {

class DailyColodaRewardWindow;

class DailyTouchSwipeHandler : public Component {
 public:
  explicit DailyTouchSwipeHandler(DailyColodaRewardWindow* window) : window_(window) {}
  const char* className() const override { return "DailyTouchSwipeHandler"; }
  void onPointerUp(const PointerEvent&) override;

 private:
  DailyColodaRewardWindow* window_;
};

}  // namespace qm
