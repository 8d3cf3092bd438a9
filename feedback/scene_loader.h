// The navigation buttons: screen changes by number or name, and the classic play choices they set.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class SceneLoader : public Component {
 public:
  const char* className() const override { return "SceneLoader"; }

  void GoToMainScreen();
  void GoToSettingsScreen();
  void GoToVibroScreen();
  void GoPlay(const std::string& packName);
  void GoToStarTrack();
  void GoToSeasonsScreen();
  void GoToAdventureLevel();
  void GoPlayHardcore();
  void goPlayAdv();
  void GoToGamePack(int index);
  void GoPlayFavourite();
  void GoPlayLegendary();
  void GoToNextScene();
  void CleanCache();

 private:
  void openNamed(const char* name);
};

}  // namespace qm
