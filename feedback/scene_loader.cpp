// SceneLoader: every screen change a button makes, with its vibration and sound.
#include "feedback/scene_loader.h"

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// Handles the buttons that change screen or choose the pack to play. Methods that load a scene
// mostly vibrate first, then load by number or, through openNamed, by name. The chosen pack
// travels in InitialLoaderStatics::currentPack, which some methods set without loading anything.
void SceneLoader::GoToMainScreen() {
  // Restores normal speed whatever time scale the screen being left was using.
  engine().setTimeScale(1);
  vibrateLight(engine());
  if (auto* audio = engine().findComponent<AudioHandler>()) {
    // The component is looked up before the scene change, while the screen being left can still
    // tell which sound fits.
    if (engine().findComponentByClass("AdventurePieceImageLoader"))
      audio->PlayEnterArcadeound();
    else
      audio->PlayEnterZenSound();
  }
  engine().loadScene(kMainMenu.number);
}

void SceneLoader::GoToSettingsScreen() {
  // While buttons are locked the press is dropped whole, without even a vibration.
  if (!ChooseMaskStatics::canPressButtons) return;
  vibrateLight(engine());
  engine().loadScene(kSettingsScreen.number);
}

void SceneLoader::GoToVibroScreen() { engine().loadScene(kVibrationSceneNumber); }

void SceneLoader::GoPlay(const std::string& packName) {
  vibrateLight(engine());
  // Set before the load so that the pack is in place when the game screen comes up.
  InitialLoaderStatics::currentPack = packName;
  engine().loadScene(kGameScreen.number);
}

void SceneLoader::openNamed(const char* name) {
  vibrateLight(engine());
  engine().loadScene(name);
}

void SceneLoader::GoToStarTrack() { openNamed(kStarTrackScreen.name); }
void SceneLoader::GoToSeasonsScreen() { openNamed(kSeasonsScreen.name); }
void SceneLoader::GoToAdventureLevel() { openNamed(kAdventureGameplayScreen.name); }
void SceneLoader::GoPlayHardcore() { openNamed(kHardcoreGameplayScreen.name); }

void SceneLoader::goPlayAdv() {
  Prefs prefs(engine().store());
  // A missing key reads as 0 and leads to onboarding; a stored progress of 1 or more goes straight
  // to the adventure.
  openNamed(prefs.getInt(keys::onboardingProgress, 0) > 0 ? kAdventureGameplayScreen.name : kOnboardingScreen.name);
}

void SceneLoader::GoToGamePack(int index) {
  // Any index other than 1 or 2 leaves the current pack as it was.
  if (index == 1)
    InitialLoaderStatics::currentPack = "commontextures";
  else if (index == 2)
    InitialLoaderStatics::currentPack = "bundle2";
}

void SceneLoader::GoPlayFavourite() {
  // With no favourites the previous pack stays selected. This only picks the pack; no scene is
  // loaded here, and GoPlayLegendary follows the same pattern.
  if (StaticFields::favoritesCount > 0) InitialLoaderStatics::currentPack = "favourite";
}

void SceneLoader::GoPlayLegendary() {
  if (StaticFields::legendaryCount > 0) InitialLoaderStatics::currentPack = "legendary";
}

void SceneLoader::GoToNextScene() { InitialLoaderStatics::currentPack.clear(); }

void SceneLoader::CleanCache() {
  vibrateLight(engine());
  // Pictures are the only loaded collections; the ones still shown stay.
  int dropped = engine().releaseUnusedImages();
  logLine("cache cleaned: " + std::to_string(dropped) + " pictures released");
}

}  // namespace qm
