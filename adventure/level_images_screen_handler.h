// LevelImagesScreenHandler: the window with a season level's five pictures and its stars; from it the
// level is played again.
#pragma once
#include <vector>

#include "platform/component.h"

namespace qm {

class Element;

class LevelImagesScreenHandler : public Component {
 public:
  const char* className() const override { return "LevelImagesScreenHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;

  void CloseLevelImagesScreen();
  // Plays the level the window shows.
  void OnPressPlayLevel();

  Element* TitleText = nullptr;
  Element* LevelTitleText = nullptr;
  std::vector<Element*> stars;   // three
  std::vector<Element*> images;  // five; each picture fills the first child
  int shownStars = 0;
  int shownPictures = 0;
};

}  // namespace qm
