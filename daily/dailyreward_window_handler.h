// DailyrewardWindowHandler: the days-in-a-row prize window. Fourteen day cells; the day reached
// pays its coins once.
#pragma once
#include <functional>
#include <vector>

#include "daily/daily_gift_rules.h"
#include "platform/component.h"

namespace qm {

class Element;

class DailyrewardWindowHandler : public Component {
 public:
  static constexpr float kPayDelaySec = 0.5f, kConfettiSec = 3;

  const char* className() const override { return "DailyrewardWindowHandler"; }
  Json inspect() const override;
  void onEnable() override;

  void OpenWindow();
  void OnCloseWindow();

  Element* YouAreHereLabel = nullptr;
  Element* DailyPrizePrefab = nullptr;  // [0] back, [1] prize text, [2] day text
  Element* prizesContent = nullptr;
  Element* confettiPrefab = nullptr;
  Element* totalCoinsText = nullptr;
  std::function<void()> refreshMenuCoins;

 private:
  Sequence paySequence(int day);
  std::vector<Element*> cells_;
  int paid_ = 0;
};

}  // namespace qm
