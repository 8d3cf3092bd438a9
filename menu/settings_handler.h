// SettingsHandler: the settings screen — five switches, the support e-mail, the about, what's-new
// and code windows. The code window's flow (commands and the server check) is in settings_codes.cpp.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ui_kit_switch.h"

namespace qm {

class Element;
class SoundSource;

class SettingsHandler : public Component {
 public:
  static constexpr const char* kCodeActivated = "Code activated!";
  static constexpr const char* kInvalidCode = "Invalid code :(";
  static constexpr const char* kNetworkError = "Network error :(";
  static constexpr const char* kCheckCodePath = "api/checkcode/";

  const char* className() const override { return "SettingsHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  void OpenWindow();
  void CloseWindow();
  void OnSoundPress();
  void OnVibratePress();
  void OnParallaxPress();
  void OnPushPress();
  void OnSyncPress();
  void openAbout();
  void closeAbout();
  void OpenWhatsNewWindow();
  void CloseWhatsNewWindow();
  void OpenEnterCodeWindow();
  void CloseEnterCodeWindow();
  void ConfirmCodeInput();
  void CloseCodeResult();
  void SendEmail();

  Element* SettingsWindow = nullptr;
  Element* SoundSwitchImage = nullptr;
  Element* PushSwitchImage = nullptr;
  Element* VibrateSwitchImage = nullptr;
  Element* ParallaxSwitchImage = nullptr;
  Element* SyncSwitchImage = nullptr;
  ui::SwitchLook switchLook;
  Element* AboutWindow = nullptr;
  Element* EnterCodeWindow = nullptr;
  Element* codeInput = nullptr;
  Element* CodeResultWindow = nullptr;
  Element* CodeResultText = nullptr;
  Element* WhatsNewWindow = nullptr;
  Element* ProcessingWindow = nullptr;
  SoundSource* MusicSource = nullptr;

  bool isCheckingCode() const { return isRunning(checkSequence_); }

 private:
  void refreshSwitches();
  void showResult(const std::string& text);
  // The maintenance commands; true when one ran and nothing else is to happen.
  bool runCommands(const std::string& code);
  Sequence checkCode(std::string code);
  void actOnPromocode(const std::string& code, const std::string& publicId, const std::string& privateId);
  void restartDailyGifts();
  void removeGiftProLevels();

  SequenceHandle checkSequence_ = 0;
};

}  // namespace qm
