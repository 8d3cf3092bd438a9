// The pro level selection window: a scrolling grid of the unlocked pro levels with their lock states,
// best scores and stars, rebuilt from the store every time it is shown.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;

class HardcoreSelectLevelHandler : public Component {
 public:
  const char* className() const override { return "HardcoreSelectLevelHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;
  void update() override;

  void OpenWindow();
  void CloseWindow();
  TexturePtr CreatePrefabAndSetImage(const std::string& filename);
  // The test level; the god-mode button after the last cell calls it.
  void OnPressWoman();
  // True while the finger that is down (or was last lifted) scrolled the grid: that lift is no tap.
  bool scrolledThisPress() const { return moved_; }

  Element* scrollContent = nullptr;
  Element* imagePrefab = nullptr;
  Element* playMoreLabel = nullptr;
  Element* NewHardcoreLevelsLabel = nullptr;  // the menu's badge of new levels
  float cellWidth = 300, cellHeight = 420, spacing = 36;
  int columns = 3;
  float gridHeight = 1500;  // the visible part of the grid, canvas units
  // The menu's pro-mode introduction; opens it and answers true, or false when there is none.
  std::function<bool()> openProModeUnlockedWindow;

 private:
  void setUp();
  void layOut();
  void scrollTo(float y);
  void fitCard();
  std::vector<std::string> entries_;
  float maxCardHeight_ = 0, shownGridHeight_ = 0, contentHeight_ = 0;
  float scroll_ = 0, pressY_ = 0, pressScroll_ = 0;
  bool tracking_ = false, moved_ = false;
  int rows_ = 0;
};

}  // namespace qm
