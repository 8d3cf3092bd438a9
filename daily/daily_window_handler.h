// The daily window: starts today's download when the day has changed, shows its progress, and
// starts the daily pack after the player's rewarded advert. The pack chooser's window and the
// classic screen's (which offers the pack again, or random play) share this controller.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class Element;
class DailyLevelsLoader;

class DailyWindowHandler : public Component {
 public:
  const char* className() const override { return "DailyWindowHandler"; }
  Json inspect() const override;
  void awake() override;
  // The window was shown.
  void onEnable() override;
  void update() override;

  void OpenDailyWindow();
  void CloseDailyWindow();
  void OnPressPlay();
  void AdCompleted() { canProceed = true; }
  void AdClosed();
  void OnPlayRandomPress();
  void OnPlayDailyAgainPress();
  void ReadyToPlay();
  bool checkIsExist(const std::string& textureName) const;

  Element* window = nullptr;  // what Open and Close switch; this element when unset
  Element* loadingSlider = nullptr;
  Element* PlayButton = nullptr;
  Element* replayDailyButton = nullptr;
  Element* LoadingLabel = nullptr;
  Element* poster = nullptr;  // the daily poster in this window
  Element* readyText = nullptr;  // how many pictures are here, once nothing is loading
  bool isFromGame = false;
  bool needsUpdate = false;
  bool canProceed = false;

 private:
  DailyLevelsLoader* levelsLoader() const;
  void showPoster();
  void showLoading(bool loading);
  bool posterShown_ = false;
};

}  // namespace qm
