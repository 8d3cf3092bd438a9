// WelcomeBackWindowHandler: coins for a player who comes back after days away.
#pragma once
#include <functional>

#include "platform/component.h"

namespace qm {

class Element;

class WelcomeBackWindowHandler : public Component {
 public:
  const char* className() const override { return "WelcomeBackWindowHandler"; }
  Json inspect() const override { return Json{{"bonusValue", bonusValue}, {"paid", paid_}}; }
  void onEnable() override;

  void SetBonusValue(int value);
  void CloseWindow();

  Element* bonusText = nullptr;
  Element* totalCoinsText = nullptr;
  std::function<void()> refreshMenuCoins;
  int bonusValue = 0;

 private:
  int paid_ = 0;
};

}  // namespace qm
