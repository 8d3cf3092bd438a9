// The one vibration object that outlives screens: four kinds of haptic feedback, silent while vibration is off.
#pragma once
#include "platform/component.h"

namespace qm {

class VibroHandler : public Component {
 public:
  const char* className() const override { return "VibroHandler"; }
  // A second copy brought by a later screen destroys itself.
  void awake() override;

  void OnVibrationPeekPress();  // light: ordinary presses
  void OnVibrationPopPress();   // pop: a correct placement
  void OnVibrationNopePress();  // refusal: refused presses
  void OnVibrationPress();      // long: the device's default vibration

  // The live instance, found by its object's name "VibroHandler"; null when none exists.
  static VibroHandler* find(class Engine& engine);
};

// Light, pop and refusal vibration through the live VibroHandler, when there is one.
void vibrateLight(Engine& engine);
void vibratePop(Engine& engine);
void vibrateRefusal(Engine& engine);
// A window opened or closed by a press that only vibrates; the window may be absent.
void vibrateAndShow(Engine& engine, Element* window, bool on);

}  // namespace qm
