// PauseScreenHandler: the press feedback comes first, judged by the switches as they stood.
#include "feedback/pause_screen_handler.h"

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"

namespace qm {

void PauseScreenHandler::awake() { refresh(); }

void PauseScreenHandler::takeSources() {
  // The screen's own sources, taken at the first press: the AudioHandler may wake after this panel.
  AudioHandler* audio = engine().findComponent<AudioHandler>();
  if (!audio) return;
  if (!MusicSource) MusicSource = audio->musicSource.get();
  if (hasClock && !ClockSource) ClockSource = audio->arcadeClockSource.get();
}

void PauseScreenHandler::onEnable() { refresh(); }

void PauseScreenHandler::refresh() {
  // The arrow hint is refreshed with the others: a stale look would lie about the stored value.
  const Store& store = engine().store();
  switchLook.show(SoundButtonSwitch, playerSwitchShownOn(store, PlayerSwitch::Sound));
  switchLook.show(VibrateButtonSwitch, playerSwitchShownOn(store, PlayerSwitch::Vibration));
  switchLook.show(ParallaxButtonSwitch, playerSwitchShownOn(store, PlayerSwitch::Parallax));
  switchLook.show(ArrowHintButtonSwitch, playerSwitchShownOn(store, PlayerSwitch::ArrowHint));
}

void PauseScreenHandler::press(PlayerSwitch s, Element* image) {
  Engine& e = engine();
  takeSources();
  tapFeedback(e);
  switchLook.show(image, flipPlayerSwitch(e, s, {MusicSource, ClockSource}));
}

void PauseScreenHandler::OnSoundPress() { press(PlayerSwitch::Sound, SoundButtonSwitch); }
void PauseScreenHandler::OnVibratePress() { press(PlayerSwitch::Vibration, VibrateButtonSwitch); }
void PauseScreenHandler::OnParallaxPress() { press(PlayerSwitch::Parallax, ParallaxButtonSwitch); }
void PauseScreenHandler::OnArrowHintPress() { press(PlayerSwitch::ArrowHint, ArrowHintButtonSwitch); }

Json PauseScreenHandler::inspect() const {
  return Json{{"sound", switchLook.showsOn(SoundButtonSwitch)},
              {"vibrate", switchLook.showsOn(VibrateButtonSwitch)},
              {"parallax", switchLook.showsOn(ParallaxButtonSwitch)},
              {"arrowHint", switchLook.showsOn(ArrowHintButtonSwitch)},
              {"hasClock", ClockSource != nullptr}};
}

}  // namespace qm
