// The switch panel of the pause windows (classic, adventure, pro): four switches, each written to
// the store and the global state at once, their looks refreshed whenever the window shows.
#pragma once
#include "feedback/player_switches.h"
#include "platform/component.h"
#include "platform/ui_kit_switch.h"

namespace qm {

class Element;
class SoundSource;

class PauseScreenHandler : public Component {
 public:
  const char* className() const override { return "PauseScreenHandler"; }
  Json inspect() const override;
  void awake() override;
  // The window was shown: every switch shows what the store holds.
  void onEnable() override;

  void OnSoundPress();
  void OnVibratePress();
  void OnParallaxPress();
  void OnArrowHintPress();

  Element* SoundButtonSwitch = nullptr;
  Element* VibrateButtonSwitch = nullptr;
  Element* ParallaxButtonSwitch = nullptr;
  Element* ArrowHintButtonSwitch = nullptr;  // may be absent
  ui::SwitchLook switchLook;
  SoundSource* MusicSource = nullptr;
  SoundSource* ClockSource = nullptr;  // the pro clock; absent elsewhere
  // Whether ClockSource is taken from the screen's AudioHandler.
  bool hasClock = false;

 private:
  void press(PlayerSwitch s, Element* image);
  void refresh();
  void takeSources();
};

}  // namespace qm
