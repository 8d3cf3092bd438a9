// VibroHandler: the vibration switch checked at every call, so a change takes effect on the next press.
#include "feedback/vibro_handler.h"

#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

// Turns named haptic events into engine vibrations, each let through only while the shared switch
// is on. The free functions look the handler up afresh at each call, so callers hold no pointer
// that a screen change could leave dangling.
void VibroHandler::awake() { engine().keepSingleInstance(*this); }

void VibroHandler::OnVibrationPeekPress() {
  if (StaticFields::vibrateOn) engine().vibrate(Vibration::Light);
}
void VibroHandler::OnVibrationPopPress() {
  if (StaticFields::vibrateOn) engine().vibrate(Vibration::Pop);
}
void VibroHandler::OnVibrationNopePress() {
  if (StaticFields::vibrateOn) engine().vibrate(Vibration::Refusal);
}
void VibroHandler::OnVibrationPress() {
  if (StaticFields::vibrateOn) engine().vibrate(Vibration::Long);
}

VibroHandler* VibroHandler::find(Engine& engine) {
  Element* e = engine.tryFind("VibroHandler");
  // An element of that name without the component also gives null, which the helpers below take as
  // nothing to do.
  return e ? e->getComponent<VibroHandler>() : nullptr;
}

void vibrateLight(Engine& engine) {
  if (auto* v = VibroHandler::find(engine)) v->OnVibrationPeekPress();
}

// The window is shown or hidden even when no vibration happens.
void vibrateAndShow(Engine& engine, Element* window, bool on) {
  vibrateLight(engine);
  show(window, on);
}
void vibratePop(Engine& engine) {
  if (auto* v = VibroHandler::find(engine)) v->OnVibrationPopPress();
}
void vibrateRefusal(Engine& engine) {
  if (auto* v = VibroHandler::find(engine)) v->OnVibrationNopePress();
}

}  // namespace qm
