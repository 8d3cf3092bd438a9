// The main menu's one-time windows: tutorial finished, pro mode introduction, pro mode unlocked.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/component.h"

namespace qm {

class Element;

// Each window shows at most once per cause: the global flags are cleared as their window opens,
// the stored flag "isShowProUnlocked" as the unlocked window opens.
class OnboardingsHandler : public Component {
 public:
  const char* className() const override { return "OnboardingsHandler"; }
  Json inspect() const override;
  void awake() override;
  void onEnable() override;

  void OpenOnboardingCompletedWindow();
  void OpenProModeIntroductionWindow();
  void OpenProModeUnlockedWindow();
  void CloseOnboardingCompletedWindow();
  void CloseProModeIntroductionWindow();
  void CloseProModeUnlockedWindow();

  // The pro level selection window's OpenWindow, connected by the screen that builds both.
  std::function<void()> openHardcoreSelection;
  Element* OnboardingCompletedWindow = nullptr;
  Element* ProModeIntroductionWindow = nullptr;
  Element* ProModeUnlockedWindow = nullptr;

  static constexpr int kParticlesChild = 0;
  static constexpr int kGroupChild = 4;
  static constexpr int kCoverChild = 7;
  static constexpr float kRevealStepSec = 0.4f;
  static constexpr float kCoverFadeSec = 0.4f;

 private:
  // Shows the window and notes it as opened; a screen without it logs what is missing.
  bool openWindow(Element* w, const char* what, const char* title);
  Sequence FadeOutWhiteLabel(Element* window, std::string windowTitle);
  Sequence revealOnboarding(Element* window);
  Sequence revealProMode(Element* window);
  // Each step waits kRevealStepSec, then shows these children of the card group, then of the window.
  struct RevealStep {
    std::vector<int> window, group;
  };
  Sequence reveal(Element* window, std::span<const RevealStep> steps);
  void closeRevealed(Element* window);
  void tap();
  // Windows opened in this menu visit, in order, for the driver.
  std::string opened_;
};

}  // namespace qm
