// SceneLoader: every screen change a button makes, with its vibration and sound.
#include "feedback/scene_loader.h"

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void SceneLoader::GoToMainScreen() {
  engine().setTimeScale(1);
  vibrateLight(engine());
  if (auto* audio = engine().findComponent<AudioHandler>()) {
    if (engine().findComponentByClass("AdventurePieceImageLoader"))
      audio->PlayEnterArcadeound();
    else
      audio->PlayEnterZenSound();
  }
  engine().loadScene(scenes::kMainMenu);
}

void SceneLoader::GoToSettingsScreen() {
  if (!ChooseMaskStatics::canPressButtons) return;
  vibrateLight(engine());
  engine().loadScene(scenes::kSettings);
}

void SceneLoader::GoToVibroScreen() { engine().loadScene(scenes::kVibration); }

void SceneLoader::GoPlay(const std::string& packName) {
  vibrateLight(engine());
  InitialLoaderStatics::currentPack = packName;
  engine().loadScene(scenes::kClassic);
}

void SceneLoader::openNamed(const char* name) {
  vibrateLight(engine());
  engine().loadScene(name);
}

void SceneLoader::GoToStarTrack() { openNamed("StarTrackScreen"); }
void SceneLoader::GoToSeasonsScreen() { openNamed("SeasonsScreen"); }
void SceneLoader::GoToAdventureLevel() { openNamed("AdventureGameplayScreen"); }
void SceneLoader::GoPlayHardcore() { openNamed("HardcoreGameplayScreen"); }

void SceneLoader::goPlayAdv() {
  Prefs prefs(engine().store());
  openNamed(prefs.getInt(keys::onboardingProgress, 0) > 0 ? "AdventureGameplayScreen" : "OnboardingScreen");
}

void SceneLoader::GoToGamePack(int index) {
  if (index == 1)
    InitialLoaderStatics::currentPack = "commontextures";
  else if (index == 2)
    InitialLoaderStatics::currentPack = "bundle2";
}

void SceneLoader::GoPlayFavourite() {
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
