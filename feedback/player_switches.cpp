// The switch rule: store, mirror, and the sound's immediate effect.
#include "feedback/player_switches.h"

#include "content/game_asset_loader.h"
#include "feedback/audio_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Maps each player switch to a store key and an in-memory flag, and carries out what a change must
// do at once. A flip reads the stored value, inverts it and goes through setPlayerSwitch, which
// writes the store, then the flag, then applies sound if that was the switch. The push and sync
// switches have their own functions because their defaults and effects differ.
const char* playerSwitchKey(PlayerSwitch s) {
  switch (s) {
    case PlayerSwitch::Sound: return keys::soundOn;
    case PlayerSwitch::Vibration: return keys::vibrateOn;
    case PlayerSwitch::Parallax: return keys::parallaxOn;
    case PlayerSwitch::ArrowHint: return keys::arrowHintOn;
    case PlayerSwitch::FastMode: return keys::fastModeOn;
  }
  // Reached only by a value outside the enumerators; playerSwitchMirror falls back to the same
  // switch, so key and flag still match.
  return keys::soundOn;
}

bool& playerSwitchMirror(PlayerSwitch s) {
  switch (s) {
    case PlayerSwitch::Sound: return StaticFields::soundOn;
    case PlayerSwitch::Vibration: return StaticFields::vibrateOn;
    case PlayerSwitch::Parallax: return StaticFields::parallaxOn;
    case PlayerSwitch::ArrowHint: return StaticFields::arrowHintOn;
    case PlayerSwitch::FastMode: return StaticFields::fastModeOn;
  }
  return StaticFields::soundOn;
}

bool playerSwitchShownOn(const Store& store, PlayerSwitch s) { return store.getInt(playerSwitchKey(s), 1) == 1; }

SwitchSources screenMusicOnly(Engine& engine) {
  AudioHandler* audio = engine.findComponent<AudioHandler>();
  return {audio ? audio->musicSource.get() : nullptr, nullptr};
}

bool flipPlayerSwitch(Engine& engine, PlayerSwitch s, SwitchSources sources) {
  // The store decides, not the flag. A missing key reads as 1, so the first flip turns the switch
  // off, while a stored 0 or 2 turns it on.
  bool on = !playerSwitchShownOn(engine.store(), s);
  setPlayerSwitch(engine, s, on, sources);
  return on;
}

void setPlayerSwitch(Engine& engine, PlayerSwitch s, bool on, SwitchSources sources) {
  Prefs prefs(engine.store());
  prefs.setBool(playerSwitchKey(s), on);
  if (!prefs.save()) logLine(std::string("switches: \"") + playerSwitchKey(s) + "\" holds for this run only");
  // This must precede applySoundSwitch: the AudioHandler methods it may call return early while
  // soundOn is false, so the music would not start. It also runs when the save failed, so the
  // choice still takes effect.
  playerSwitchMirror(s) = on;
  if (s == PlayerSwitch::Sound) applySoundSwitch(engine, on, sources);
}

void applySoundSwitch(Engine& engine, bool on, SwitchSources sources) {
  if (!on) {
    if (sources.music) sources.music->pause();
    if (sources.clock) sources.clock->pause();
    return;
  }
  if (SoundSource* music = sources.music) {
    // An empty clip means there is nothing to resume, so the track is chosen from the screen's
    // components instead.
    if (music->clip().empty()) {
      startScreenMusic(engine);
    } else {
      music->unPause();
      // Covers music that was stopped rather than paused, which resuming alone may leave silent.
      if (!music->isPlaying()) music->play();
    }
  }
  if (SoundSource* clock = sources.clock) {
    if (clock->clip().empty()) {
      if (AudioHandler* audio = engine.findComponent<AudioHandler>()) audio->playArcadeClockSound();
    } else {
      clock->unPause();
    }
  }
}

void startScreenMusic(Engine& engine) {
  AudioHandler* audio = engine.findComponent<AudioHandler>();
  if (!audio) return;
  // The screen is recognised by which component is live, and the first match wins. Adventure and
  // classic share the zen track.
  if (engine.findComponentByClass("MainCanvasHandler") || engine.findComponentByClass("SettingsHandler")) {
    audio->playMenuMusic();
  } else if (engine.findComponentByClass("AdventurePieceImageLoader") || engine.findComponentByClass("PieceImageLoader")) {
    audio->playZenMusic();
  } else if (engine.findComponentByClass("HardcorePieceImageLoader")) {
    audio->playArcadeMusic();
  }
}

bool pushSwitchShownOn(const Store& store) { return store.getInt(keys::pushOn, defaults::pushOn) != 0; }

bool flipPushSwitch(Engine& engine) {
  const bool on = !pushSwitchShownOn(engine.store());
  Prefs prefs(engine.store());
  prefs.setInt(keys::pushOn, on ? 1 : 0);
  if (!prefs.save()) logLine("switches: \"pushOn\" holds for this run only");
  // The choice is already stored by now, so a missing service costs only the subscription change.
  if (PlatformServices* services = PlatformServices::find(engine))
    services->push().setSubscription(on);
  else
    logLine("switches: no push service to switch the reminders " + std::string(on ? "on" : "off"));
  return on;
}

bool syncSwitchShownOn(const Store& store) {
  return store.getInt(keys::syncEnabled, defaults::syncEnabledInSettings ? 1 : 0) == 1;
}

void setSyncSwitch(Engine& engine, bool on) {
  Prefs prefs(engine.store());
  prefs.setBool(keys::syncEnabled, on);
  if (!prefs.save()) logLine("switches: \"syncEnabled\" holds for this run only");
  // Key and flag are both set before the loader is looked up, so the early return below still
  // leaves the setting changed.
  StaticFields::syncEnabled = on;
  GameAssetLoader* loader = GameAssetLoader::find(engine);
  if (!loader) {
    logLine("switches: no GameAssetLoader to " + std::string(on ? "start" : "stop") + " the downloads");
    return;
  }
  if (on)
    loader->LoadSomeLevels();
  else
    loader->StopLoading();
}

}  // namespace qm
