// PurchaseWindowSetup: the unlock button always calls the cell that filled the window last.
#include "packs/purchase_window_setup.h"

#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "content/stream_video.h"
#include "packs/pack_media.h"
#include "packs/pack_rules.h"
#include "packs/setup_pack.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {

// Fills and runs the pack details window. SetupFields writes the texts, price look and poster and
// remembers the cell; LoadBigPoster may then bring a larger poster in later, and the unlock button
// passes its press to the remembered cell. Poster and preview video share one surface,
// RawBackTexture, so closing has to stop the video before the picture is cleared. SetupFields must
// run before LoadBigPoster, because the arriving poster is checked against the remembered cell.
float bigPosterScale(int screenW, int screenH, float referenceWidth, int posterHeight) {
  if (screenW <= 0 || screenH <= 0 || referenceWidth <= 0 || posterHeight <= 0) return 1;
  // On a 720 by 1600 screen with a reference width of 1080, one canvas unit is 2/3 of a pixel and
  // the view is 2400 units high, so a poster 1200 pixels high gets scale 2.
  return static_cast<float>(screenH) / (static_cast<float>(screenW) / referenceWidth) / static_cast<float>(posterHeight);
}

void PurchaseWindowSetup::SetupFields(const std::string& packTitle, const std::string& packDescription,
                                      const std::string&, SetupPack* cell, const std::string& unlockLabel,
                                      int levelsCount, const TexturePtr& bigPoster) {
  if (packTitleText) packTitleText->setText(packTitle);
  if (packDescriptionText) packDescriptionText->setText(packDescription);
  // The search is case-sensitive: "stay" anywhere in the title shows DescBack, "Stay" does not.
  if (DescBack) DescBack->setActive(packTitle.find("stay") != std::string::npos);
  if (unlockButtonText) unlockButtonText->setText(unlockLabel);
  showCoin(cell && cell->packModel && packCoinPrice(*cell->packModel).has_value());
  if (levelsCountText) levelsCountText->setText(std::to_string(levelsCount) + " new levels");
  showBackPoster(bigPoster);
  currentPackPrefab = cell;
  // The cell is looked up at the moment of the press, so after forgetCell the button does nothing.
  if (purchaseButton) purchaseButton->onClick = [this] {
    if (currentPackPrefab) currentPackPrefab->OnPressPack();
  };
}

void PurchaseWindowSetup::showCoin(bool coins) {
  if (!PurchaseCoin || !purchaseButton || !unlockButtonText) return;
  PurchaseCoin->setActive(coins);
  // Free: the caption spans the button as buttonFace made it; coins: it moves clear of the coin.
  const float w = purchaseButton->size().x, h = purchaseButton->size().y;
  // On a button 600 by 140, a free caption runs from -258 to 258. With an 80 wide coin at x = -200
  // it starts at -200 + 40 + 16 = -144, which makes it 402 wide and centred at 57.
  const float left = coins ? PurchaseCoin->localPosition().x + PurchaseCoin->size().x / 2 + 16 : -w / 2 + h * 0.3f;
  const float right = w / 2 - h * 0.3f;
  unlockButtonText->setSize({right - left, unlockButtonText->size().y});
  unlockButtonText->setLocalPosition({(left + right) / 2, 0, 0});
}

void PurchaseWindowSetup::showBackPoster(const TexturePtr& poster) {
  if (!RawBackTexture) return;
  if (!poster || poster->width <= 0 || poster->height <= 0) {
    RawBackTexture->setSprite(nullptr);
    RawBackTexture->setActive(false);
    return;
  }
  Engine& e = engine();
  RawBackTexture->setSprite(Sprite::whole(poster, poster->name));
  RawBackTexture->setSize({static_cast<float>(poster->width), static_cast<float>(poster->height)});
  const float s = bigPosterScale(e.screenWidth(), e.screenHeight(), e.referenceWidth(), poster->height);
  RawBackTexture->setLocalScale({s, s, 1});
  RawBackTexture->setLocalPosition({0, 0, 0});
  RawBackTexture->setActive(true);
}

void PurchaseWindowSetup::LoadBigPoster(const PackPtr& pack) {
  // A fetch still running for an earlier pack is dropped first, even when this pack needs none.
  stopSequence(bigPoster_);
  if (pack && !pack->bigPoster && !pack->bigPosterId.empty()) bigPoster_ = startSequence(bigPosterArrives(pack));
}

Sequence PurchaseWindowSetup::bigPosterArrives(PackPtr pack) {
  // Noted before the wait, to tell afterwards whether the window has been filled for another cell.
  SetupPack* cell = currentPackPrefab;
  co_await loadPackPoster(engine(), pack, true);
  // Leaves the surface alone if the fetch brought nothing, another cell took the window, or the
  // window was closed meanwhile.
  if (!pack->bigPoster || currentPackPrefab != cell || !element().activeSelf()) co_return;
  // The video has the view; the big poster would only flash under it.
  if (videoShowing(RawBackTexture)) co_return;
  auto* video = RawBackTexture ? RawBackTexture->getComponent<StreamVideo>() : nullptr;
  showBackPoster(pack->bigPoster);
  // Stopping the video puts its placeholder back, so it must be the new poster; the sprite is read
  // after showBackPoster has set it.
  if (video) video->imagePlaceholder = RawBackTexture->sprite();
}

void PurchaseWindowSetup::onEnable() {
  if (!LevelsCountLabel) return;
  // Back to full opacity and without the old fading, so the new one starts from the same state on
  // each opening.
  LevelsCountLabel->setOpacity(1);
  removeFading(*LevelsCountLabel);
  addFading(*LevelsCountLabel);
}

void PurchaseWindowSetup::ClosePurchaseWindow() {
  // Stopping the video puts the placeholder back on the surface, so the sprite has to be cleared
  // after it, not before.
  stopPackVideo(RawBackTexture);
  if (RawBackTexture) RawBackTexture->setSprite(nullptr);
  element().setActive(false);
  vibrateLight(engine());
}

void PurchaseWindowSetup::forgetCell() {
  // The window holds a plain pointer to the cell, so this must run before the cell is gone.
  currentPackPrefab = nullptr;
  stopPackVideo(RawBackTexture);
  if (RawBackTexture) RawBackTexture->setSprite(nullptr);
  element().setActive(false);
}

Json PurchaseWindowSetup::inspect() const {
  auto text = textOf;
  return Json{{"packTitleText", text(packTitleText)},
              {"packDescriptionText", text(packDescriptionText)},
              {"unlockButtonText", text(unlockButtonText)},
              {"levelsCountText", text(levelsCountText)},
              {"DescBack", isShown(DescBack)},
              {"coinShown", isShown(PurchaseCoin)},
              {"RawBackTexture", RawBackTexture && RawBackTexture->sprite() ? Json(RawBackTexture->sprite()->name) : Json()},
              {"open", element().activeSelf()}};
}

}  // namespace qm
