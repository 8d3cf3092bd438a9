// MoneyboxWindow: the money box, one coin for every ten seconds the play-time tracker counted.
#pragma once
#include <functional>

#include "platform/component.h"

namespace qm {

class Element;
class TimeTracker;

class MoneyboxWindow : public Component {
 public:
  static constexpr float kSalutSec = 1;

  const char* className() const override { return "MoneyboxWindow"; }
  Json inspect() const override;
  void update() override;

  void OpenWindow();
  void CloseWindow();
  void WithdrawnCoins();

  Element* window = nullptr;
  Element* bonusText = nullptr;
  Element* timeText = nullptr;
  Element* salutPrefab = nullptr;
  Element* totalCoinsText = nullptr;
  std::function<void()> refreshMenuCoins;
  float currentTime = 0;
  int currentBonus = 0;
  bool canWithdraw = true;

 private:
  TimeTracker* tracker() const;
  Sequence salut();
  int withdrawn_ = 0;
};

}  // namespace qm
