// DailyRewardWindow: the chests gift window. The player picks one chest; it opens on the gift's
// picture, which is the new pro level.
#pragma once
#include <functional>
#include <vector>

#include "platform/component.h"

namespace qm {

class Element;
class DailyRewardButtonHandler;

class DailyRewardWindow : public Component {
 public:
  static constexpr const char* kShakingState = "presentsBlockShaking";
  static constexpr const char* kClaimState = "presentsBlockClaim";

  const char* className() const override { return "DailyRewardWindow"; }
  Json inspect() const override;

  void OpenChestChooser();
  void OnPressChest(int chosenChest);
  void OnPressGreat();
  void OpenWindow();
  void CloseWindow();
  void SetImageAndShow();

  Element* window = nullptr;
  Element* newHardcoreImage = nullptr;
  Element* currentRewardText = nullptr;
  Element* BatAnimator = nullptr;
  Element* GreatButton = nullptr;
  Element* newRewardsLabelFront = nullptr;
  Element* newRewardsLabelBack = nullptr;
  Element* newImageEffect = nullptr;
  Element* chestChooserWindow = nullptr;
  Element* prizeGetterWindow = nullptr;
  std::vector<Element*> chestsArray;
  Element* LaterButton = nullptr;
  Element* chestsAnimator = nullptr;
  Element* chestClaimEffect = nullptr;
  Element* newProLevelUnlockedLabel = nullptr;
  DailyRewardButtonHandler* buttonHandler = nullptr;
  std::function<void()> refreshNewLevelsBadge;

  bool isPushWindowVisible = false;
  int rewardsToGet = 0;
  int rewardsReceived = 0;
  int currentRewardDay = 0;

 private:
  Sequence chestSequence(int chosen);
  bool choosing_ = false;  // the chests wait for a choice
  int granted_ = 0;
  bool lastGranted_ = false;
};

}  // namespace qm
