// The main menu's controller: the two modes and their play buttons, coins, badges, the locked-pro label, the music.
#pragma once
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/texture_fwd.h"

namespace qm {

struct ProLevelFile;

class Element;

class MainCanvasHandler : public Component {
 public:
  const char* className() const override { return "MainCanvasHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;

  // Buttons of the menu screen.
  void SwitchMode(bool isZen);
  void OnZenPress();
  void OnBackToMainPress();
  void OnAdventurePress();
  void OnPressChangeDailyMode();
  void CloseWhatsNewWindow();
  void OpenWhatsNewWindow() {}

  // Called by other screens' windows.
  void SetupNewUnlockedHardcors();
  void SetupCoinsCount();
  void SetupChangeDailyModeButton();

  void setButtonAdventureBack(int currentLevel);
  void setButtonHardcoreBack(int currentLevel);
  void OnPlayPress();
  void OnCompleteLevel10Press();
  Sequence AnimAndGoPlay();
  Sequence ShowAdventureLockedLabel();

  Element* MainCanvas = nullptr;
  Element* ZenCanvas = nullptr;
  Element* PackLoadingSlider = nullptr;
  Element* WhatsNewWindow = nullptr;
  Element* lastAdventureLevelLabel = nullptr;
  Element* PlayButtonBack = nullptr;
  Element* HardcorePlayButtonBack = nullptr;
  Element* PlayButton = nullptr;
  Element* HardcorePlayButton = nullptr;
  Element* tryToReachLabel = nullptr;
  Element* classicLevelsWindow = nullptr;
  Element* completeLevel10Label = nullptr;
  Element* NewHardcoreLevelsLabel = nullptr;
  // The pro level selection window's OpenWindow, connected by the screen that builds both.
  std::function<void()> openHardcoreSelection;
  Element* DailyChangeModeText = nullptr;
  Element* ZenModeImage = nullptr;
  Element* ProModeImage = nullptr;
  SpritePtr ZenModeInactiveSprite, ZenModeActiveSprite, ProModeInactiveSprite, ProModeActiveSprite;
  Element* BlackLoadingScreen = nullptr;
  Element* ZenLeft = nullptr;
  Element* ZenRight = nullptr;
  Element* AdventureLeft = nullptr;
  Element* AdventureRight = nullptr;
  Element* CoinsCountText = nullptr;
  Element* ProLockIcon = nullptr;
  SequenceHandle showLabelCoroutine = 0;
  bool canGoToScene = false;
  bool isPaused = false;
  // A running pack download's progress (0 … 1), when a screen hands the menu one.
  std::function<float()> packLoader;

  static constexpr const char* kExpandTrigger = "ExpandTrigger";
  static constexpr const char* kLockedLabelAnim = "CompleteLevel10Anim";

 private:
  void layoutHardcore();
  void layoutClassic(int level);
  // Where the pro card's picture for that level is; empty when it is not on the device.
  std::string hardcoreBackPath(int level, bool& inPackage, ProLevelFile* fileOut = nullptr);
  void prepareOtherCard();
  void showNewHardcoreBadge(int fresh);
  void sizeButtonBacks();
  void centreButtonBacks();
  void tap();
  // The padlock on the pro button while no pro level is there to play.
  void showProLock(int unlocked);
  Sequence expandPlayButton();
  Sequence lockedLabelFade(float from, float to, float durationSec);

  bool goToOnboarding_ = false;
  std::string adventureBackFile_, hardcoreBackFile_;
  std::string lastAction_;
};

}  // namespace qm
