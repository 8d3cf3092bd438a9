// SetupPack: a cell hooks itself to its pack's running downloader, whichever cell started it, and
// unhooks when it goes, so the downloader never tells a dead cell.
#include "packs/setup_pack.h"

#include "content/pack_loader.h"
#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "packs/new_packs_badge.h"
#include "packs/pack_media.h"
#include "packs/pack_rules.h"
#include "packs/packs_grid_setup.h"
#include "packs/purchase_window_setup.h"
#include "packs/purchased_packs_grid_setup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Runs one pack's cell in the catalogue, from its poster and price through unlocking to the end of
// its download. setupImage binds the cell to a pack; a press then starts the game for an owned
// pack or opens the shared details window, from which OnPressPack pays and downloads. While
// packLoader is set the cell counts as downloading: hook sets it, update copies its progress, and
// finishLoading clears it and removes the cell. The downloader, the video player and the details
// window may all refer to this cell, so onDestroy takes it back from each.
bool online(Engine& e) { return e.httpPtr() && e.httpPtr()->reachable(); }

}  // namespace

// Relies on the cell's first child being the poster frame and the picture being the first child of
// that; null when there is no frame.
Element* SetupPack::videoImage() const {
  Element* frame = element().child(0);
  return frame ? frame->child(0) : nullptr;
}

// Reads the stored list on each call, so a purchase counts as soon as it is written. False without
// a pack.
bool SetupPack::owned() const {
  return packModel && packOwned(*packModel, Prefs(engine().store()).getStringArray(keys::purchasedBundles));
}

// Looks the parts up by name and stores them, then fills them from the pack. Without a pack it
// stops after the lookup, leaving a cell whose presses do nothing.
void SetupPack::setupImage(const PackPtr& pack, Element* PurchasePackWindow, Element* processScreen,
                           Element* newPacks) {
  Engine& e = engine();
  packModel = pack;
  PurchaseModal = PurchasePackWindow;
  PurchaseProcessScreen = processScreen;
  newPacksLabel = newPacks;
  Element& cell = element();
  loadingSlider = cell.findInChildren("loadingSlider");
  LoadingText = cell.findInChildren("LoadingText");
  PriceLabel = cell.findInChildren("PriceButton");
  priceText = cell.findInChildren("priceText");
  if (!pack) return;

  showPackPoster(e, videoImage(), *pack);
  playPackVideo(e, pack, false, this, videoImage(), false);
  // The poster may still be on its way; the sequence puts it in once it is there.
  if (!pack->poster) startSequence(showPosterWhenLoaded(e, pack, videoImage()));

  const bool isOwned = owned();
  show(PriceLabel, !isOwned);
  if (!isOwned && priceText) priceText->setText(packPriceText(*pack));
  // With a coin price the coin stands 58 left of the centre and the text moves 28 right, so the
  // pair looks centred; without one the text goes back to 0.
  const bool coins = packCoinPrice(*pack).has_value();
  if (Element* coin = cell.findInChildren("PriceCoin")) {
    coin->setActive(coins);
    coin->setLocalPosition({-58, 0, 0});
  }
  if (priceText) priceText->setLocalPosition({coins ? 28.f : 0.f, 0, 0});
  if (Element* title = cell.child(1)) title->setText(pack->packTitle);
  packDescription = packDescriptionText(pack->packDescription);
  packInstagram.clear();
  if (Element* description = cell.findInChildren("PackDescription")) description->setText(packDescription);
  // The list takes the touches so a drag over a cell scrolls; a tap reaches these through it.
  // The whole cell answers, its title and description too, not just the poster and the price.
  cell.onClick = [this] { OnPressPurchase(); };
  // Children 0 and 2 are the poster frame and the price button.
  for (size_t i : {0u, 2u})
    if (Element* button = cell.child(i)) button->onClick = [this] { OnPressPurchase(); };

  Prefs prefs(e.store());
  // Looked up before anything is started, so a download begun by an earlier cell is joined, not
  // begun twice.
  PackLoader* running = PackLoader::find(e, pack->packPurchaseId);
  // An owned pack that is not on the device yet downloads as soon as its cell exists.
  if (isOwned && !running && !listHas(prefs.getStringArray(keys::downloadedBundles), pack->packPurchaseId))
    running = &PackLoader::start(e, pack, this);
  if (running) hook(*running);
}

// From here the downloader reports to this cell in place of any earlier one. The loading display
// starts at the progress already made, not at 0.
void SetupPack::hook(PackLoader& loader) {
  packLoader = &loader;
  loader.setPackObject(this);
  request = loader.getRequest();
  showLoading(loader.GetProgress());
}

// The bar and the price button share the same strip of the cell, so the price goes first.
void SetupPack::showLoading(float progress) {
  show(PriceLabel, false);
  show(loadingSlider, true);
  show(LoadingText, true);
  if (loadingSlider) loadingSlider->setSliderValue(progress);
  if (LoadingText) LoadingText->setText(loadingText(progress));
}

// The stored pointer may outlive its downloader. It is compared by address with the one now
// registered for the pack, and used only when they match.
void SetupPack::update() {
  if (isPaused || !packLoader) return;
  // A downloader that ended without telling this cell (it told a newer one) is gone: let go of it.
  if (!packModel || PackLoader::find(engine(), packModel->packPurchaseId) != packLoader) {
    // Letting go also makes the cell answer presses again, since OnPressPurchase ignores them
    // while packLoader is set.
    packLoader = nullptr;
    return;
  }
  const float p = packLoader->GetProgress();
  if (LoadingText) LoadingText->setText(loadingText(p));
  if (loadingSlider) loadingSlider->setSliderValue(p);
}

// Ignored during a download. An owned pack is played; any other opens the details window, where
// OnPressPack does the unlocking.
void SetupPack::OnPressPurchase() {
  Engine& e = engine();
  vibrateLight(e);
  if (packLoader || !packModel) return;
  if (owned()) {
    addFading(element());
    // The chosen pack is written to the statics before the scene is loaded, as the game scene has
    // no other word of it from here.
    InitialLoaderStatics::currentPack = packModel->packPurchaseId;
    StaticFields::currentPack = packModel;
    StaticFields::currentPackTitle = packModel->packTitle;
    e.loadSceneAsync(kGameScreen.name);
    return;
  }
  auto* window = PurchaseModal ? PurchaseModal->getComponent<PurchaseWindowSetup>() : nullptr;
  if (!window) {
    logLine("pack catalogue: the details window is missing");
    return;
  }
  // Gives the window this cell, so that it belongs to it until another cell fills it. The ordinary
  // poster stands in when there is no big one.
  window->SetupFields(packModel->packTitle, packDescription, packInstagram, this, packUnlockLabel(*packModel),
                      static_cast<int>(packModel->imagesIds.size()),
                      packModel->bigPoster ? packModel->bigPoster : packPoster(e, *packModel));
  // Filled and shown before the video is asked for: finishLoadingVideo plays the big one only in
  // an open window that holds this cell.
  PurchaseModal->setActive(true);
  playPackVideo(e, packModel, true, this, window->videoImage(), false);
  window->LoadBigPoster(packModel);
}

// Decides from ownership, connection, coins and running downloads what the press may do; only the
// last two outcomes go on to the download below.
void SetupPack::OnPressPack() {
  Engine& e = engine();
  if (!packModel) return;
  Prefs prefs(e.store());
  const int coins = prefs.getInt(keys::coinsCount, 0);
  // Counts a downloader started by another cell as well, so the same pack is not paid for again
  // while it loads.
  const bool hooked = packLoader || PackLoader::find(e, packModel->packPurchaseId);
  switch (decideUnlockPress(*packModel, owned(), online(e), ChooseMaskStatics::canPressButtons, hooked, coins)) {
    case UnlockPress::Nothing: return;
    case UnlockPress::TooFewCoins: vibrateRefusal(e); return;
    case UnlockPress::BuyAndDownload: {
      // Needs a coin price to be there, so BuyAndDownload may be decided only for a pack that has
      // one. With 500 coins and a price of 300, 200 are left.
      const int left = coins - *packCoinPrice(*packModel);
      prefs.setInt(keys::coinsCount, left);
      // Paid and unlocked in one save: a crash right after cannot take the coins and leave the pack locked.
      prefs.setStringArray(keys::purchasedBundles,
                           prependOnce(prefs.getStringArray(keys::purchasedBundles), packModel->packPurchaseId));
      if (!prefs.save()) logLine("pack " + packModel->packPurchaseId + ": the payment could not be saved");
      if (Element* shown = e.tryFind("CoinsCountText")) shown->setText(std::to_string(left));
      vibratePop(e);
      break;
    }
    // Nothing to pay, so the coins and the stored list stay untouched.
    case UnlockPress::Download: break;
  }
  // Shows the loading state at once; hook then replaces the 0 with the downloader's own progress.
  showLoading(0);
  hook(PackLoader::start(e, packModel, this));
  // Without its component the window cannot close itself and is simply hidden.
  if (auto* window = PurchaseModal ? PurchaseModal->getComponent<PurchaseWindowSetup>() : nullptr)
    window->ClosePurchaseWindow();
  else
    show(PurchaseModal, false);
}

// Lets go of the downloader first, then destroys the cell, then tells the two grids, so they are
// updated with this cell already gone from the catalogue. The element is still read for its parent
// after destroy().
void SetupPack::finishLoading() {
  Engine& e = engine();
  show(loadingSlider, false);
  show(LoadingText, false);
  packLoader = nullptr;
  request.reset();
  NewPacksBadge::showCount(newPacksLabel, StaticFields::newPacksCount);
  element().destroy();
  if (auto* grid = element().parent() ? element().parent()->getComponent<PacksGridSetup>() : nullptr)
    grid->ShowOrChooseLabel();
  // The pack now belongs with the owned ones, which show it at once if they are on screen.
  if (auto* owned = e.findComponent<PurchasedPacksGridSetup>())
    if (owned->isActiveAndEnabled()) owned->Refresh();
}

// The small video goes into the cell. The big one is dropped if the details window was closed or
// given to another cell while it loaded.
void SetupPack::finishLoadingVideo(bool isBigVideo) {
  Engine& e = engine();
  auto* window = PurchaseModal ? PurchaseModal->getComponent<PurchaseWindowSetup>() : nullptr;
  if (isBigVideo) {
    if (window && PurchaseModal->activeSelf() && window->currentPackPrefab == this)
      playPackVideo(e, packModel, true, this, window->videoImage(), true);
  } else {
    playPackVideo(e, packModel, false, this, videoImage(), true);
  }
}

// The window is cleared only if it still holds this cell; otherwise another cell's details would
// be lost.
void SetupPack::onDestroy() {
  Engine& e = engine();
  PackLoader::forgetCard(e, this);
  packLoader = nullptr;
  forgetPackVideoCard(e, this);
  if (auto* window = PurchaseModal ? PurchaseModal->getComponent<PurchaseWindowSetup>() : nullptr)
    if (window->currentPackPrefab == this) window->forgetCell();
}

// The price is the label's text even while it is hidden, so read it together with priceShown;
// loading is empty unless its text is on show.
Json SetupPack::inspect() const {
  return Json{{"packPurchaseId", packModel ? packModel->packPurchaseId : ""},
              {"packDescription", packDescription},
              {"hooked", packLoader != nullptr},
              {"price", priceText && priceText->textString() ? *priceText->textString() : ""},
              {"priceShown", isShown(PriceLabel)},
              {"loading", isShown(LoadingText) && LoadingText->textString()
                              ? *LoadingText->textString()
                              : ""}};
}

}  // namespace qm
