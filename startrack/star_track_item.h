// StarTrackItem: one reward of the star track, its face (coins, trail, shape or zen) and its prize.
#pragma once
#include <string>

#include "platform/component.h"
#include "state/records.h"

namespace qm {

class StarTrackItem : public Component {
 public:
  // The trigger names of the item's animator.
  static constexpr const char* kSetUnlocked = "SetUnlocked";
  static constexpr const char* kUnlockItem = "UnlockItem";

  const char* className() const override { return "StarTrackItem"; }
  Json inspect() const override;
  // Finds its faces and texts among the copied template's children.
  void awake() override;

  // `mask` may be null (the shape collection is not loaded yet): the shape face stays empty.
  void SetupPrize(const std::string& prizeTitle, int starsNeeded, const MaskModelPtr& mask,
                  const std::string& trailTitle, int coinsCount);
  // Adds the prize to the store and saves it; zen grants nothing.
  void GivePrize();

  Element* coinsPanel = nullptr;
  Element* trailPanel = nullptr;
  Element* shapePanel = nullptr;
  Element* zenPanel = nullptr;
  Element* Background_ = nullptr;
  Element* shapeImage = nullptr;
  Element* coinsText = nullptr;
  Element* trailNameText = nullptr;
  Element* starsNeededText = nullptr;
  int coinsCount = 0;
  std::string prizeTitle;
  int starsNeeded = 0;
};

}  // namespace qm
