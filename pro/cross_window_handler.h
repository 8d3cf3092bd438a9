// The level's ✕ window, opened with play frozen: continue, finish, play the next level, or unlock
// the next level for a rewarded advert.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;
class HardcorePieceImageLoader;

class CrossWindowHandler : public Component {
 public:
  const char* className() const override { return "CrossWindowHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;

  void OnContinuePress();
  void OnFinishPress();
  void OnUnlockForAdPress();
  void OnNextLevelPress();
  void adRewardAchieved() { isRewardAchieved = true; }
  void rewardedDismissed();

  Element* UnlockForAdButton = nullptr;
  Element* NextLevelButton = nullptr;
  HardcorePieceImageLoader* pieceImageLoaderHandler = nullptr;
  bool isRewardAchieved = false;

 private:
  HardcorePieceImageLoader* piece();
};

}  // namespace qm
