// CloudLoadingWindowHandler: the window that waits for the next adventure level to arrive.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

class CloudLoadingWindowHandler : public Component {
 public:
  static constexpr double kCheckIntervalSec = 2.0;
  // From the sixth check on (about 12 s) the player is offered the way back.
  static constexpr int kChecksBeforeBackButton = 5;

  Element* BackToMenuButton = nullptr;
  Element* CheckInternetLabel = nullptr;
  int counter = 0;

  const char* className() const override { return "CloudLoadingWindowHandler"; }
  Json inspect() const override;
  void awake() override;
  // Each opening switches sync on, restarts the downloads and watches for the next level.
  void onEnable() override;

  void OnPlayPress();
  void OnLaterPress();

 private:
  Sequence watchNextLevel();
  Sequence popIn();
};

}  // namespace qm
