// AdventureMenuHandler: the season screen — its title and stars, playing the season's current level,
// and the panel that tells a level was just unlocked.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

namespace qm {

class Element;

class AdventureMenuHandler : public Component {
 public:
  static constexpr float kHidePanelSec = 0.1f;

  const char* className() const override { return "AdventureMenuHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void OnPressPlay();
  void HideUnlockedLevel();
  void OnPressBack();

  Element* seasonStarsCountText = nullptr;
  Element* seasonTitle = nullptr;
  Element* UnlockedLevelPanel = nullptr;
  Element* unlockedLevelText = nullptr;
  std::vector<Element*> unlockedLevelStars;  // the three, left to right

 private:
  Sequence hidePanel();
};

}  // namespace qm
