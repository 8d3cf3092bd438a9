// One cell of the pro level grid: the level's thumbnail, best score, stars and lock state.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/texture_fwd.h"
#include "pro/pro_rules.h"

namespace qm {

// Declares the grid cell component, which SetupImage must fill before a press can start the right
// level.
class Element;

class HardcoreLevelPreview : public Component {
 public:
  const char* className() const override { return "HardcoreLevelPreview"; }
  Json inspect() const override;
  void awake() override;

  void SetupImage(const TexturePtr& texture, float cellSize_x, float cellSize_y, const std::string& levelFilename,
                  int imageObjectIndex);
  void OnPressLevel();

  int levelNumber = 1;
  // Counts from one; 0 means SetupImage has not run yet.
  int levelNumberInList = 0;
  bool isLootbox = false;
  Element* highscoreText = nullptr;
  // Loaded from the package in awake if not set before then.
  SpritePtr ActiveStarSprite, InactiveStarSprite;
  Element* leftStar = nullptr;
  Element* middleStar = nullptr;
  Element* rightStar = nullptr;
  Element* LevelLockedLabel = nullptr;
  Element* LevelLockedLabelLock = nullptr;
  Element* ScoreLabel = nullptr;

 private:
  // Kept for inspect; a press checks the visible lock labels instead.
  CellLock lock_ = CellLock::Open;
  int best_ = 0, stars_ = 0;
  std::string fileName_;
};

const char* cellLockName(CellLock lock);

}  // namespace qm
