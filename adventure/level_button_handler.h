// LevelButtonHandler: one of the nine level buttons of a season screen — passed, current or locked,
// with the stars of a passed level — and the press that opens the level's pictures.
#pragma once
#include "adventure/season_rules.h"
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;

class LevelButtonHandler : public Component {
 public:
  const char* className() const override { return "LevelButtonHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void OnPressLevel();
  // Draws the button for the stored frontier and stars.
  void refresh();

  int levelNumber = 1;
  Color activeBackground{1, 1, 1, 1};
  Color inactiveBackground{0.3f, 0.3f, 0.3f, 1};
  // The number label's colours, top and bottom of its gradient; the text is drawn in their blend.
  Color gradientTop{1, 1, 1, 1}, gradientBottom{1, 1, 1, 1};

  LevelButtonLook look() const { return look_; }
  int activeStars() const { return activeStars_; }

  Element* LevelImagesWindow = nullptr;

 private:
  LevelButtonLook look_ = LevelButtonLook::Locked;
  int activeStars_ = 0;
};

}  // namespace qm
