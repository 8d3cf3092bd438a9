// SeasonButtonHandler: one season card on the seasons screen — its look for the season's state, buying
// the season with coins, and the progress of its download.
#pragma once
#include <string>

#include "adventure/season_rules.h"
#include "platform/component.h"

namespace qm {

class Element;
class SeasonLoader;

class SeasonButtonHandler : public Component {
 public:
  const char* className() const override { return "SeasonButtonHandler"; }
  Json inspect() const override;
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // The card's button: plays a playable season, or buys and downloads it (forCoins is always true here).
  void OnUnlockPress(bool forCoins);
  // Called by the loader when the season is fetched.
  void finishLoading();
  // The loader is going; the card stops showing it.
  void detachLoader(SeasonLoader* loader);
  // A locked card's button in the refusal colour while the coins do not reach the price.
  void showAffordable();

  std::string seasonId = "1";
  int coinsCost = 0;
  bool isPaused = false;
  SeasonLoader* seasonLoader = nullptr;

  Element* priceText = nullptr;
  Element* coinsCountText = nullptr;  // the screen's coin count, lowered by a purchase
  Element* priceCoinLogo = nullptr;
  Element* UnlockLabel = nullptr;
  Element* loadingLabel = nullptr;
  Element* loadingSlider = nullptr;
  Element* whiteStarsPanel = nullptr;
  Element* goldStarsPanel = nullptr;
  Element* starsUnlockedLabel = nullptr;
  Element* starsCountLabel = nullptr;
  Element* SeasonThumbImageMask = nullptr;
  // The card's button caption: the price to pay, or what a press does now.
  Element* unlockButtonLabel = nullptr;
  // Drawn in the refusal colour while the coins do not reach the price.
  Element* unlockButton = nullptr;
  // What a locked season holds, in the space its stars take once it is bought.
  Element* lockedInfo = nullptr;

  SeasonCardLook look() const { return look_; }

 private:
  int starsSum() const;
  void showLoading();
  void showStars(int sum);
  void showCover();
  void attach(SeasonLoader& loader);
  void setButtonFace(bool pressable);

  SeasonCardLook look_ = SeasonCardLook::Builtin;
};

}  // namespace qm
