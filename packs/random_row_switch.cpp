// RandomRowSwitch: both kinds of row show their switch and store a press the same way.
#include "packs/random_row_switch.h"

#include "feedback/vibro_handler.h"
#include "packs/random_settings_window_handler.h"
#include "platform/engine.h"

namespace qm {

// Keeps the tick and cross opposite to each other and carries a row's press through. storePress
// writes the store first, shows the state that storeRowPress returns, and then has the window
// count again.
void RandomRowSwitch::showSwitch(bool on) {
  show(tickIcon, on);
  show(crossIcon, !on);
}

void RandomRowSwitch::storePress(Prefs& prefs, RandomRowPress press, const std::string& listKey,
                                 const std::string& touchedKey, const std::string& id, bool addInFront) {
  vibrateLight(engine());
  showSwitch(storeRowPress(prefs, press, listKey, touchedKey, id, addInFront));
  // Comes after the store is written, so the count can take in this press. A row with no settings
  // window found skips it.
  if (auto* window = RandomSettingsWindowHandler::of(element())) window->SetLevelsCount();
}

std::string RandomRowSwitch::levelsCaption(size_t count) { return std::to_string(count) + "\nLEVELS"; }

Json RandomRowSwitch::switchFields() const {
  return Json{{"tick", isShown(tickIcon)}, {"cross", isShown(crossIcon)}};
}

}  // namespace qm
