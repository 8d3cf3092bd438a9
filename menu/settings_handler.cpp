// SettingsHandler: the switches and the plain windows; the press feedback comes before the flip.
#include "menu/settings_handler.h"

#include "feedback/audio_handler.h"
#include "feedback/player_switches.h"
#include "feedback/vibro_handler.h"
#include "menu/code_rules.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/system_opener.h"
#include "platform/text_input.h"
#include "state/prefs.h"

namespace qm {

void SettingsHandler::awake() {
  if (AudioHandler* audio = engine().findComponent<AudioHandler>()) MusicSource = audio->musicSource.get();
}

void SettingsHandler::start() {
  refreshSwitches();
  // The settings belong to the menu: its music goes on here.
  if (AudioHandler* audio = engine().findComponent<AudioHandler>()) {
    audio->playMenuMusic();
    MusicSource = audio->musicSource.get();
  }
}

void SettingsHandler::refreshSwitches() {
  const Store& store = engine().store();
  show(SoundSwitchImage, playerSwitchShownOn(store, PlayerSwitch::Sound));
  show(VibrateSwitchImage, playerSwitchShownOn(store, PlayerSwitch::Vibration));
  show(ParallaxSwitchImage, playerSwitchShownOn(store, PlayerSwitch::Parallax));
  show(PushSwitchImage, pushSwitchShownOn(store));
  show(SyncSwitchImage, syncSwitchShownOn(store));
}

void SettingsHandler::show(Element* image, bool on) const {
  if (image) image->setSprite(on ? activeSwitchSprite : inactiveSwitchSprite);
}

void SettingsHandler::feedback() { tapFeedback(engine()); }

void SettingsHandler::feedbackAndShow(Element* window, bool on) {
  feedback();
  if (window) window->setActive(on);
}

void SettingsHandler::OpenWindow() { feedbackAndShow(SettingsWindow, true); }

void SettingsHandler::CloseWindow() {
  feedback();
  if (SettingsWindow) SettingsWindow->setActive(false);
  // On a screen of its own, a closed settings window leaves nothing to see: back to the menu.
  engine().loadScene(0);
}

void SettingsHandler::OnSoundPress() {
  feedback();
  show(SoundSwitchImage, flipPlayerSwitch(engine(), PlayerSwitch::Sound, {MusicSource, nullptr}));
}

void SettingsHandler::OnVibratePress() {
  feedback();
  show(VibrateSwitchImage, flipPlayerSwitch(engine(), PlayerSwitch::Vibration, {}));
}

void SettingsHandler::OnParallaxPress() {
  feedback();
  show(ParallaxSwitchImage, flipPlayerSwitch(engine(), PlayerSwitch::Parallax, {}));
}

void SettingsHandler::OnPushPress() {
  feedback();
  show(PushSwitchImage, flipPushSwitch(engine()));
}

void SettingsHandler::OnSyncPress() {
  feedback();
  const bool on = !syncSwitchShownOn(engine().store());
  setSyncSwitch(engine(), on);
  show(SyncSwitchImage, on);
}

void SettingsHandler::openAbout() { feedbackAndShow(AboutWindow, true); }

void SettingsHandler::closeAbout() { feedbackAndShow(AboutWindow, false); }

void SettingsHandler::OpenWhatsNewWindow() { feedbackAndShow(WhatsNewWindow, true); }

void SettingsHandler::CloseWhatsNewWindow() { feedbackAndShow(WhatsNewWindow, false); }

void SettingsHandler::OpenEnterCodeWindow() {
  feedback();
  if (codeInput) {
    if (codeInput->input) {
      codeInput->input->value.clear();
      showInputValue(*codeInput);
    } else {
      codeInput->setText("");
    }
  }
  if (EnterCodeWindow) EnterCodeWindow->setActive(true);
  engine().focusInput(codeInput);  // the keyboard types into it at once
}

void SettingsHandler::CloseEnterCodeWindow() { feedbackAndShow(EnterCodeWindow, false); }

void SettingsHandler::CloseCodeResult() {
  if (CodeResultWindow) CodeResultWindow->setActive(false);
}

void SettingsHandler::SendEmail() {
  const std::string url = supportMailUrl(engine().settings().supportEmail);
  if (url.empty()) {
    logLine("settings: the support address \"" + loggableText(engine().settings().supportEmail) +
            "\" is not a plain e-mail address; no mail opened");
    return;
  }
  openWithSystem(engine(), url);
}

void SettingsHandler::showResult(const std::string& text) {
  if (EnterCodeWindow) EnterCodeWindow->setActive(false);
  if (CodeResultText) CodeResultText->setText(text);
  if (CodeResultWindow) CodeResultWindow->setActive(true);
}

Json SettingsHandler::inspect() const {
  auto on = [this](Element* image) { return image && image->sprite() && image->sprite() == activeSwitchSprite; };
  auto shown = [](Element* window) { return window && window->activeSelf(); };
  return Json{{"sound", on(SoundSwitchImage)},
              {"vibrate", on(VibrateSwitchImage)},
              {"parallax", on(ParallaxSwitchImage)},
              {"push", on(PushSwitchImage)},
              {"sync", on(SyncSwitchImage)},
              {"aboutShown", shown(AboutWindow)},
              {"whatsNewShown", shown(WhatsNewWindow)},
              {"enterCodeShown", shown(EnterCodeWindow)},
              {"codeResultShown", shown(CodeResultWindow)},
              {"processingShown", shown(ProcessingWindow)},
              {"codeResult", CodeResultText && CodeResultText->textString() ? *CodeResultText->textString() : ""},
              {"checkingCode", isCheckingCode()}};
}

}  // namespace qm
