// The pack chooser of the zen panel ("MaskChoose"): what the classic screen plays (all, random,
// favourites, legendary, the starter pack, the daily pack), the legendary unlock for three
// rewarded adverts, and the counts on its buttons.
#pragma once
#include <cstdint>
#include <string>

#include "content/random_pool_watch.h"
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;

class ChooseMask : public Component, public RandomPoolWatcher {
 public:
  const char* className() const override { return "ChooseMask"; }
  Json inspect() const override;
  void awake() override;
  // Each time the panel shows, its buttons show what the store holds.
  void onEnable() override;

  void OpenWindow(const std::string& packName);
  void PlayAllLevels();
  void CloseWindow();
  void OpenDailyWindow();
  void OnResetMyDailyPress();
  void OnUpdateImagesPress();
  void ConfirmLegendary();
  void OnPressUnlockLegendary();
  void EarnedReward() { earnedReward = true; }
  void DismissedAd();
  void CloseNewLegendaryWindow();
  void ResetOnboarding();
  void SetRandomCount();
  void randomPoolChanged() override { SetRandomCount(); }
  void OnPressSelectPack();
  void OnPressSelectPackBack();

  Element* MaskChooseWindow = nullptr;
  Element* LoadingScreen = nullptr;
  Element* ProcessingScreen = nullptr;
  Element* SelectPackWindow = nullptr;
  Element* NewLegendaryWindow = nullptr;
  Element* DailyWindow = nullptr;
  Element* playAllButton = nullptr;
  Element* randomButton = nullptr;
  Element* legendaryButton = nullptr;
  Element* favouriteButton = nullptr;
  Element* starterPackButton = nullptr;
  Element* PlayRandomInSelect = nullptr;
  Element* PlayRandomCountInSelect = nullptr;
  Element* WatchAdButton = nullptr;
  Element* dailyButton = nullptr;
  Element* favoritesCountText = nullptr;
  Element* legendaryCountText = nullptr;
  Element* factorText = nullptr;
  Element* allLevelsCountText = nullptr;
  Element* LegendaryUnlockerCounter = nullptr;
  Element* newPacksLabel = nullptr;
  Element* favoriteButtonBackground = nullptr;
  Element* legendaryButtonBackground = nullptr;
  Element* newLegendaryImage = nullptr;
  Element* newLegendaryPanel = nullptr;
  Element* AllUnlockedLabel = nullptr;
  Element* legendaryInput = nullptr;  // a text field of the developer build; absent here
  Color greyBackground{0.6f, 0.6f, 0.65f, 1};
  Color yellowBackground{0.957f, 0.816f, 0.392f, 1};
  std::string newLevelSound = "LevelupSound";
  bool favoriteActive = false;
  bool legendaryActive = false;
  bool starterPackActive = false;  // the starter pack's pictures are on the device
  bool earnedReward = false;
  int rewardFadingNumber = 3;

  static constexpr int kAdvertsPerLegendary = 3;

 private:
  void showLegendaryCount(int n);
  void showFavourites();
  void pulse(Element* button);
  void goToGameScreen();
  Sequence rewardBlink();
  Sequence resetDaily();
};

}  // namespace qm
