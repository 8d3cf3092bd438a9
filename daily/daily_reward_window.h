// DailyRewardWindow: the chests gift window. The player picks one chest; it opens on the gift's
// picture, which is the new pro level.
#pragma once
#include <functional>
#include <vector>

#include "daily/daily_gift_parts.h"

namespace qm {

class Element;

class DailyRewardWindow : public DailyGiftWindow {
 public:
  static constexpr const char* kShakingState = "presentsBlockShaking";
  static constexpr const char* kClaimState = "presentsBlockClaim";

  const char* className() const override { return "DailyRewardWindow"; }
  Json inspect() const override;

  void OpenChestChooser();
  void OnPressChest(int chosenChest);
  void OnPressGreat();
  void CloseWindow();
  void SetImageAndShow();

  Element* chestChooserWindow = nullptr;
  Element* prizeGetterWindow = nullptr;
  std::vector<Element*> chestsArray;
  Element* LaterButton = nullptr;
  Element* chestsAnimator = nullptr;
  Element* chestClaimEffect = nullptr;

 private:
  Sequence chestSequence(int chosen);
  bool choosing_ = false;  // the chests wait for a choice
};

}  // namespace qm
