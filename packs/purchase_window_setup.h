// The pack details window: big poster or video behind, title, description, the number of pictures
// and the unlock button, which hands the press to the cell that opened the window.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class Element;
class SetupPack;

class PurchaseWindowSetup : public Component {
 public:
  const char* className() const override { return "PurchaseWindowSetup"; }
  Json inspect() const override;
  void onEnable() override;

  void SetupFields(const std::string& packTitle, const std::string& packDescription, const std::string& packInstagram,
                   SetupPack* currentPackPrefab, const std::string& unlockLabel, int levelsCount,
                   const TexturePtr& bigPoster);
  void ClosePurchaseWindow();
  // Fetches the pack's big poster when it has none yet and shows it behind the card once it is there.
  void LoadBigPoster(const PackPtr& pack);
  // The cell that opened the window is going away: the window closes with it.
  void forgetCell();
  // The big video's surface: the window's first child.
  Element* videoImage() const { return RawBackTexture; }

  Element* packTitleText = nullptr;
  Element* canvas = nullptr;  // the canvas whose reference width sizes the poster; the window's own when null
  Element* packDescriptionText = nullptr;
  Element* unlockButtonText = nullptr;
  Element* levelsCountText = nullptr;
  Element* purchaseButton = nullptr;
  Element* LevelsCountLabel = nullptr;
  Element* RawBackTexture = nullptr;
  Element* DescBack = nullptr;
  Element* PurchaseCoin = nullptr;  // on the unlock button, shown for a price in coins
  SetupPack* currentPackPrefab = nullptr;

 private:
  void showBackPoster(const TexturePtr& poster);
  void showCoin(bool coins);
  Sequence bigPosterArrives(PackPtr pack);
  SequenceHandle bigPoster_ = 0;
};

// The big poster's scale: the screen's height in canvas units over the poster's height in pixels,
// so a poster shown at its own pixel size fills the view from top to bottom.
float bigPosterScale(int screenW, int screenH, float referenceWidth, int posterHeight);

}  // namespace qm
