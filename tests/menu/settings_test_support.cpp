#include "tests/menu/settings_test_support.h"

#include <stdexcept>

#include "platform/settings.h"

namespace qm::test {

SettingsHandler& openSettings(GameRun& run, const std::string& settingsJson) {
  std::string error;
  Settings s = Settings::parse(settingsJson, &error);
  if (!error.empty()) throw std::runtime_error("test settings: " + error);
  run.engine().setSettings(s);
  if (!run.game().started()) {
    run.pastTutorial();
    run.start();
  }
  run.engine().loadScene("SettingsScreen");
  run.frames(2);
  auto* h = run.component<SettingsHandler>();
  if (!h) throw std::runtime_error("no settings screen");
  return *h;
}

void enterCode(GameRun& run, const std::string& code) {
  if (run.find("CodeResultWindow").activeSelf()) run.tap("CloseCodeResultButton");
  run.tap("EnterCodeButton");
  run.frames(20);  // the window pops in
  // Set as a paste would leave it: the keyboard's own cleaning is not what these tests rely on.
  Element& field = run.find("codeInput");
  if (!field.input) throw std::runtime_error("codeInput is no text field");
  field.input->value = code;
  run.tap("ConfirmCodeButton");
}

std::string codeResult(GameRun& run) {
  const std::string* t = run.find("CodeResultText").textString();
  return t ? *t : "";
}

}  // namespace qm::test
