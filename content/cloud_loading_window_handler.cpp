// CloudLoadingWindowHandler: the window that waits for the next adventure level to arrive.
#include "content/cloud_loading_window_handler.h"

#include "content/game_asset_loader.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// Waits until the adventure level after the current one has been downloaded, then moves the player
// on to it. Opening the window restarts the loader's downloads and starts two sequences, the
// pop-in and a loop that compares stored level numbers. The loop ends through OnPlayPress; after
// enough checks without success it also shows the way back to the menu, but keeps checking.
Json CloudLoadingWindowHandler::inspect() const {
  return Json{{"counter", counter},
              {"BackToMenuButton", isShown(BackToMenuButton)},
              {"CheckInternetLabel", isShown(CheckInternetLabel)}};
}

// A child that is not found stays null, which is why later uses test the pointers.
void CloudLoadingWindowHandler::awake() {
  BackToMenuButton = element().findInChildren("BackToMenuButton");
  CheckInternetLabel = element().findInChildren("CheckInternetLabel");
  if (BackToMenuButton) BackToMenuButton->onClick = [this] { OnLaterPress(); };
}

void CloudLoadingWindowHandler::onEnable() {
  // A watch left from an earlier opening would run beside the new one, and both could advance the
  // level.
  stopAllSequences();
  if (BackToMenuButton) BackToMenuButton->setActive(false);
  if (CheckInternetLabel) CheckInternetLabel->setActive(false);
  // Waiting for a level only makes sense with downloads on, whatever the player chose before.
  StaticFields::syncEnabled = true;
  Prefs prefs(engine().store());
  prefs.setBool(keys::syncEnabled, true);
  prefs.save();
  if (GameAssetLoader* loader = GameAssetLoader::find(engine()))
    loader->LoadSomeLevels();
  else
    logLine("no GameAssetLoader: the cloud window cannot start the downloads");
  startSequence(popIn());
  startSequence(watchNextLevel());
}

Sequence CloudLoadingWindowHandler::popIn() {
  Element* card = element().findInChildren("Card");
  if (!card) co_return;
  Element* window = &element();
  // The card grows from 0.9 to full size as the window fades in; at t = 0.5 its scale is 0.95.
  co_await fade(0, 1, 0.3f, [window, card](float t) {
    window->setOpacity(t);
    card->setLocalScale(0.9f + 0.1f * t);
  });
}

Sequence CloudLoadingWindowHandler::watchNextLevel() {
  for (;;) {
    co_await wait(kCheckIntervalSec);
    Prefs prefs(engine().store());
    int current = prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel);
    int downloaded = prefs.getInt(keys::lastDownloadedClassicLevelNumber,
                                  defaults::lastDownloadedClassicLevelNumberLoadingScreens);
    // Strictly less: with current 60 and downloaded 60 the window keeps waiting, with downloaded
    // 61 it goes on.
    if (current < downloaded) {
      OnPlayPress();
      co_return;
    }
    ++counter;
    if (counter > kChecksBeforeBackButton) {
      if (BackToMenuButton) BackToMenuButton->setActive(true);
      if (CheckInternetLabel) CheckInternetLabel->setActive(true);
    }
  }
}

// watchNextLevel calls this itself once the level has arrived. It raises the level without
// checking, so the caller must know the next one is there.
void CloudLoadingWindowHandler::OnPlayPress() {
  if (StaticFields::vibrateOn) engine().vibrate(Vibration::Light);
  Prefs prefs(engine().store());
  prefs.setInt(keys::currentAdventureLevel, prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel) + 1);
  // Saved before the scene changes, so the new level is already stored when gameplay loads.
  prefs.save();
  StaticFields::currentZenLevel += 1;
  engine().loadScene(kAdventureGameplayScreen.name);
}

void CloudLoadingWindowHandler::OnLaterPress() {
  if (StaticFields::vibrateOn) engine().vibrate(Vibration::Light);
  engine().loadScene(kMainMenu.name);
}

}  // namespace qm
