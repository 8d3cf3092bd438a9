// The navigation buttons: screen changes by number or name, and the classic play choices they set.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

// The numbered screens.
namespace scenes {
inline constexpr int kMainMenu = 0;
inline constexpr int kClassic = 1;
inline constexpr int kSettings = 2;
inline constexpr int kVibration = 3;
}  // namespace scenes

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
