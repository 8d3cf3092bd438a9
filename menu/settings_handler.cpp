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

// Looks the audio handler up without requiring one: with none in the scene, MusicSource stays
// null. The handler keeps ownership of the source, since only its raw pointer is taken here.
// start() repeats the lookup, so a handler that appears after this call is still found.
void SettingsHandler::awake() {
  if (AudioHandler* audio = engine().findComponent<AudioHandler>()) MusicSource = audio->musicSource.get();
}

void SettingsHandler::start() {
  // Brings all five images in line with the store before the first press; later each press redraws
  // only its own image.
  refreshSwitches();
  // The settings belong to the menu: its music goes on here.
  if (AudioHandler* audio = engine().findComponent<AudioHandler>()) {
    audio->playMenuMusic();
    MusicSource = audio->musicSource.get();
  }
}

void SettingsHandler::refreshSwitches() {
  const Store& store = engine().store();
  switchLook.show(SoundSwitchImage, playerSwitchShownOn(store, PlayerSwitch::Sound));
  switchLook.show(VibrateSwitchImage, playerSwitchShownOn(store, PlayerSwitch::Vibration));
  switchLook.show(ParallaxSwitchImage, playerSwitchShownOn(store, PlayerSwitch::Parallax));
  switchLook.show(PushSwitchImage, pushSwitchShownOn(store));
  switchLook.show(SyncSwitchImage, syncSwitchShownOn(store));
}

void SettingsHandler::OpenWindow() { tapAndShow(engine(), SettingsWindow, true); }

void SettingsHandler::CloseWindow() {
  // The window is hidden before the scene is left, with the tap feedback given in the same call.
  tapAndShow(engine(), SettingsWindow, false);
  // On a screen of its own, a closed settings window leaves nothing to see: back to the menu.
  engine().loadScene(0);
}

void SettingsHandler::OnSoundPress() {
  tapFeedback(engine());
  // The flip returns the state to draw, so the image follows the flip and is not worked out
  // separately. MusicSource goes along and may be null if no audio handler was found.
  switchLook.show(SoundSwitchImage, flipPlayerSwitch(engine(), PlayerSwitch::Sound, {MusicSource, nullptr}));
}

void SettingsHandler::OnVibratePress() {
  tapFeedback(engine());
  switchLook.show(VibrateSwitchImage, flipPlayerSwitch(engine(), PlayerSwitch::Vibration, {}));
}

void SettingsHandler::OnParallaxPress() {
  tapFeedback(engine());
  switchLook.show(ParallaxSwitchImage, flipPlayerSwitch(engine(), PlayerSwitch::Parallax, {}));
}

void SettingsHandler::OnPushPress() {
  tapFeedback(engine());
  switchLook.show(PushSwitchImage, flipPushSwitch(engine()));
}

void SettingsHandler::OnSyncPress() {
  tapFeedback(engine());
  // Unlike the other switches, the new state is worked out here: shown on gives on = false, which
  // is then both stored and drawn.
  const bool on = !syncSwitchShownOn(engine().store());
  setSyncSwitch(engine(), on);
  switchLook.show(SyncSwitchImage, on);
}

void SettingsHandler::openAbout() { tapAndShow(engine(), AboutWindow, true); }

void SettingsHandler::closeAbout() { tapAndShow(engine(), AboutWindow, false); }

void SettingsHandler::OpenWhatsNewWindow() { tapAndShow(engine(), WhatsNewWindow, true); }

void SettingsHandler::CloseWhatsNewWindow() { tapAndShow(engine(), WhatsNewWindow, false); }

void SettingsHandler::OpenEnterCodeWindow() {
  tapFeedback(engine());
  // Drops whatever was typed last time. A real input field has its value emptied and is then
  // redrawn; an element without one just has its text blanked.
  if (codeInput) {
    if (codeInput->input) {
      codeInput->input->value.clear();
      showInputValue(*codeInput);
    } else {
      codeInput->setText("");
    }
  }
  show(EnterCodeWindow, true);
  engine().focusInput(codeInput);  // the keyboard types into it at once
}

void SettingsHandler::CloseEnterCodeWindow() { tapAndShow(engine(), EnterCodeWindow, false); }

void SettingsHandler::CloseCodeResult() { show(CodeResultWindow, false); }

void SettingsHandler::SendEmail() {
  // An empty result means the configured address was refused: it is logged through loggableText
  // and nothing is opened.
  const std::string url = supportMailUrl(engine().settings().supportEmail);
  if (url.empty()) {
    logLine("settings: the support address \"" + loggableText(engine().settings().supportEmail) +
            "\" is not a plain e-mail address; no mail opened");
    return;
  }
  openWithSystem(engine(), url);
}

// Swaps the entry window for the result and sets the text first, so the result window does not
// come up with the previous message. The processing window is left as it is.
void SettingsHandler::showResult(const std::string& text) {
  show(EnterCodeWindow, false);
  if (CodeResultText) CodeResultText->setText(text);
  show(CodeResultWindow, true);
}

// The switch values are what the images show, not what the store holds. A missing result label, or
// one without text, reads as "".
Json SettingsHandler::inspect() const {
  return Json{{"sound", switchLook.showsOn(SoundSwitchImage)},
              {"vibrate", switchLook.showsOn(VibrateSwitchImage)},
              {"parallax", switchLook.showsOn(ParallaxSwitchImage)},
              {"push", switchLook.showsOn(PushSwitchImage)},
              {"sync", switchLook.showsOn(SyncSwitchImage)},
              {"aboutShown", isShown(AboutWindow)},
              {"whatsNewShown", isShown(WhatsNewWindow)},
              {"enterCodeShown", isShown(EnterCodeWindow)},
              {"codeResultShown", isShown(CodeResultWindow)},
              {"processingShown", isShown(ProcessingWindow)},
              {"codeResult", CodeResultText && CodeResultText->textString() ? *CodeResultText->textString() : ""},
              {"checkingCode", isCheckingCode()}};
}

}  // namespace qm
