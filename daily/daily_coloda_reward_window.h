// DailyColodaRewardWindow: the card deck gift window. The player claims the top card by the button
// or a swipe; the deck runs and turns up the gift's picture, which is the new pro level.
#pragma once
#include <functional>

#include "daily/daily_gift_parts.h"

namespace qm {

class Element;

class DailyColodaRewardWindow : public DailyGiftWindow {
 public:
  static constexpr const char* kIdleState = "ImagesLaneIdle";
  static constexpr const char* kDeckState = "ImagesDailyColoda";
  static constexpr float kDeckRunSec = 4.15f;
  static constexpr float kFlashSec = 1.983f;

  const char* className() const override { return "DailyColodaRewardWindow"; }
  Json inspect() const override;

  void OpenColodaDaily();
  void OnPressClaim(bool isSwipe);
  void OnPressGreat();
  void CloseWindow();
  void SetImageAndShow();
  void OnPressEnablePush();
  void CloseEnablePushWindow();

  Element* imagesLine = nullptr;
  Element* ClaimButton = nullptr;
  Element* ClaimButtonGlow = nullptr;
  Element* GreatButtonGlow = nullptr;
  Element* imageFlashing = nullptr;
  Element* EnablePushWindow = nullptr;
  Element* currentDayLabel = nullptr;
  Element* claimEffect = nullptr;
  Element* CrossButton = nullptr;
  Element* cardFlashEffect = nullptr;
  // How far the deck strip runs so that its last card, the gift, stops in the middle.
  float deckRunDistance = 0;

  bool canClose = true;
  bool canSwipe = true;

 private:
  Sequence openSequence();
  Sequence claimSequence();
  Sequence greatSequence();
  void hideAll();
  bool claimOpen_ = false;  // the top card waits for its claim
};

}  // namespace qm
