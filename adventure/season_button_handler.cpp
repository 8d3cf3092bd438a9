// SeasonButtonHandler: the card's five looks, the purchase, and the loader it follows.
#include "adventure/season_button_handler.h"

#include "adventure/season_loader.h"
#include "adventure/season_pictures.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "platform/ui_kit.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// The switch has no default, so a compiler that checks enum switches can point out a look added
// without a name; the "?" is left for a value outside the enumerators.
const char* lookName(SeasonCardLook l) {
  switch (l) {
    case SeasonCardLook::Builtin: return "builtin";
    case SeasonCardLook::Locked: return "locked";
    case SeasonCardLook::Ready: return "ready";
    case SeasonCardLook::Resume: return "resume";
    case SeasonCardLook::Attached: return "attached";
  }
  return "?";
}
}  // namespace

Json SeasonButtonHandler::inspect() const {
  // Missing parts read as 0 or an empty string, so a card can be inspected before awake has found
  // them.
  return Json{{"seasonId", seasonId},
              {"coinsCost", coinsCost},
              {"isPaused", isPaused},
              {"look", lookName(look_)},
              {"attached", seasonLoader != nullptr},
              {"loadingSlider", loadingSlider && loadingSlider->slider ? loadingSlider->slider->value : 0.f},
              {"starsCountLabel", starsCountLabel && starsCountLabel->textString() ? *starsCountLabel->textString() : ""}};
}

// seasonId must be set before this runs, because it is the suffix of the names looked up: season
// "2" finds "priceText2". CoinsCountText carries no suffix, being the screen's one counter and not
// a part of the card.
void SeasonButtonHandler::awake() {
  // The card's parts carry the season's number, so every card's names stay apart on one screen.
  Element& card = element();
  auto part = [&](const std::string& name) { return card.findInChildren(name + seasonId); };
  priceText = part("priceText");
  findElements({{&coinsCountText, "CoinsCountText"}});
  priceCoinLogo = part("priceCoinLogo");
  UnlockLabel = part("UnlockLabel");
  loadingLabel = part("loadingLabel");
  loadingSlider = part("loadingSlider");
  whiteStarsPanel = part("whiteStarsPanel");
  goldStarsPanel = part("goldStarsPanel");
  starsUnlockedLabel = part("starsUnlockedLabel");
  starsCountLabel = part("starsCountLabel");
  SeasonThumbImageMask = part("SeasonThumbImageMask");
  unlockButtonLabel = part("UnlockButtonLabel");
  lockedInfo = part("SeasonLockedInfo");
  unlockButton = part("UnlockButton");
}

// Adds up the stored stars level by level; a level with nothing stored counts as 0.
int SeasonButtonHandler::starsSum() const {
  Prefs prefs(engine().store());
  return seasonStarsSum([&](int level) { return prefs.getInt(keys::seasonLevelStars(seasonId, level), 0); });
}

// Leaves the cover alone, so callers follow it with showCover. Reaching kSeasonMaxStars swaps the
// white panel for the gold one: with a maximum of 27, a sum of 26 is white and 27 is gold.
void SeasonButtonHandler::showStars(int sum) {
  show(priceText, false);
  show(priceCoinLogo, false);
  show(UnlockLabel, false);
  show(lockedInfo, false);
  show(loadingLabel, false);
  show(loadingSlider, false);
  show(whiteStarsPanel, sum < kSeasonMaxStars);
  show(goldStarsPanel, sum >= kSeasonMaxStars);
  show(starsUnlockedLabel, true);
  show(starsCountLabel, true);
  setText(starsCountLabel, std::to_string(sum) + "/" + std::to_string(kSeasonMaxStars));
  setText(unlockButtonLabel, "PLAY");
  setButtonFace(true);
}

// Changes the parts but not look_; attach sets that. The cover is hidden here and comes back
// through showCover once the season can be played.
void SeasonButtonHandler::showLoading() {
  show(whiteStarsPanel, false);
  show(goldStarsPanel, false);
  show(starsUnlockedLabel, false);
  show(starsCountLabel, false);
  show(priceText, false);
  show(priceCoinLogo, false);
  show(UnlockLabel, false);
  show(lockedInfo, false);
  show(loadingLabel, true);
  show(loadingSlider, true);
  show(SeasonThumbImageMask, false);
  setText(unlockButtonLabel, "LOADING");
  setButtonFace(false);
}

void SeasonButtonHandler::showCover() {
  show(SeasonThumbImageMask, true);
  if (!SeasonThumbImageMask) return;
  // The picture goes on the first child of the mask's first child; if the holder is missing, a
  // null target is handed on.
  Element* holder = SeasonThumbImageMask->child(0);
  fillWithPicture(holder ? holder->child(0) : nullptr, loadSeasonPicture(engine(), seasonId, 1, 1, true));
}

// Links card and loader both ways with plain pointers. Neither owns the other, so whichever is
// destroyed first has to clear the other's pointer: see onDestroy here and in SeasonLoader.
void SeasonButtonHandler::attach(SeasonLoader& loader) {
  seasonLoader = &loader;
  look_ = SeasonCardLook::Attached;
  // Replaces the card the loader knew before, so a rebuilt screen takes over a download already
  // under way.
  loader.seasonGameobject = this;
  showLoading();
  // Set at once, so a card joining halfway through a download doesn't show an old slider value
  // until the next update.
  if (loadingSlider) loadingSlider->setSliderValue(loader.progress());
}

// Picks the look from the two stored season lists and from whether a loader for this season is
// running, then sets up the parts to match.
void SeasonButtonHandler::start() {
  Engine& e = engine();
  Prefs prefs(e.store());
  const bool unlocked = listHas(prefs.getStringArray(keys::unlockedSeasons), seasonId);
  const bool downloaded = listHas(prefs.getStringArray(keys::downloadedSeasons), seasonId);
  SeasonLoader* running = SeasonLoader::find(e, seasonId);
  look_ = seasonCardLook(seasonId, unlocked, downloaded, running != nullptr);
  switch (look_) {
    case SeasonCardLook::Builtin:
    case SeasonCardLook::Ready:
      showStars(starsSum());
      showCover();
      break;
    case SeasonCardLook::Locked:
      setText(priceText, std::to_string(coinsCost));
      show(priceText, true);
      show(priceCoinLogo, true);
      show(whiteStarsPanel, false);
      show(goldStarsPanel, false);
      show(starsUnlockedLabel, false);
      show(starsCountLabel, false);
      show(UnlockLabel, true);
      show(lockedInfo, true);
      show(loadingLabel, false);
      show(loadingSlider, false);
      show(SeasonThumbImageMask, false);
      setText(unlockButtonLabel, "");
      // Has an effect here because look_ was set to Locked before the switch.
      showAffordable();
      break;
    // Unlocked earlier but not recorded as downloaded: the loader starts without a press and
    // without taking coins, since payment happens only in OnUnlockPress.
    case SeasonCardLook::Resume:
      logLine("season " + seasonId + ": the download was interrupted; starting it again");
      attach(SeasonLoader::start(e, seasonId, this));
      break;
    // Dereferences running, so seasonCardLook may answer Attached only when its last argument is
    // true.
    case SeasonCardLook::Attached: attach(*running); break;
  }
}

// Changes the sprite and nothing else; what a press does is decided in OnUnlockPress from the
// stored values.
void SeasonButtonHandler::setButtonFace(bool pressable) {
  const char* face = pressable ? "button" : "button_disabled";
  if (unlockButton) unlockButton->setSprite(ui::packageSprite(engine(), std::string("UI/") + face, face));
}

void SeasonButtonHandler::showAffordable() {
  // Other looks are skipped, so this can be called on every card after a purchase. Having exactly
  // the price is enough: a cost of 500 is met by 500 coins and not by 499.
  if (look_ == SeasonCardLook::Locked) setButtonFace(coinsCost <= Prefs(engine().store()).getInt(keys::coinsCount, 0));
}

// Polls the loader for progress. While isPaused is set the slider keeps its last value, though the
// download itself is not stopped here.
void SeasonButtonHandler::update() {
  if (seasonLoader && !isPaused && loadingSlider) loadingSlider->setSliderValue(seasonLoader->progress());
}

void SeasonButtonHandler::onDestroy() {
  // The loader lives under the persistent root and can outlast this card, so it must not keep a
  // pointer to it. The comparison leaves the link alone if another card has attached since.
  if (seasonLoader && seasonLoader->seasonGameobject == this) seasonLoader->seasonGameobject = nullptr;
  seasonLoader = nullptr;
}

// Called from the loader's onDestroy. The comparison keeps a departing loader from cutting the
// link to a different one.
void SeasonButtonHandler::detachLoader(SeasonLoader* loader) {
  if (seasonLoader == loader) seasonLoader = nullptr;
}

// Decides from freshly read prefs, not from look_. Play and Nothing return inside the switch; Buy
// and Resume go on to the shared attach at the end.
void SeasonButtonHandler::OnUnlockPress(bool /*forCoins*/) {
  Engine& e = engine();
  Prefs prefs(e.store());
  const bool unlocked = listHas(prefs.getStringArray(keys::unlockedSeasons), seasonId);
  const bool downloaded = listHas(prefs.getStringArray(keys::downloadedSeasons), seasonId);
  // A loader found by name counts as attached too: a second tap in the same frame must not pay again.
  const bool attached = seasonLoader != nullptr || SeasonLoader::find(e, seasonId) != nullptr;
  const int coins = prefs.getInt(keys::coinsCount, 0);
  switch (decideUnlockPress(seasonId, unlocked, downloaded, attached, coinsCost, coins)) {
    case UnlockPress::Play: {
      vibratePop(e);
      // The chosen season, level and flag must be set before the screen opens:
      // SeasonLevelPlay::awake reads them there and clears the flag.
      StaticFields::currentChosenSeason = seasonId;
      const int stored = prefs.getInt(keys::seasonCurrentLevel(seasonId), defaults::seasonCurrentLevelSeasonsAndMenu);
      StaticFields::currentChosenLevel = cardPlayLevel(stored, prefs.getBool(keys::seasonCompleted(seasonId)));
      StaticFields::playSeasonLevel = true;
      openScreen(e, kAdventureGameplayScreen.name);
      return;
    }
    case UnlockPress::Nothing: return;
    case UnlockPress::Buy: {
      // Only the coins change here. The season joins unlockedSeasons at the start of
      // SeasonLoader::GetSeason, which the attach below sets going.
      prefs.setInt(keys::coinsCount, coins - coinsCost);
      if (!prefs.save()) logLine("season " + seasonId + ": the payment could not be saved");
      if (coinsCountText) coinsCountText->setText(std::to_string(coins - coinsCost));
      // The other locked seasons may be out of reach now.
      e.forEachLiveElement([](Element& el) {
        if (auto* other = el.getComponent<SeasonButtonHandler>()) other->showAffordable();
      });
      // Must follow the loop. This card is still Locked there and gets repainted too: with 700
      // coins and a price of 300, the remaining 400 would give it the pressable face again.
      showLoading();
      vibratePop(e);
      break;
    }
    case UnlockPress::Resume:
      showLoading();
      vibratePop(e);
      break;
  }
  // attach also moves look_ to Attached, so later showAffordable calls pass this card by.
  attach(SeasonLoader::start(e, seasonId, this));
}

// The loader calls this just before it destroys itself. Clearing the pointer first means the
// detachLoader call that follows finds nothing left to undo.
void SeasonButtonHandler::finishLoading() {
  seasonLoader = nullptr;
  // Set directly, not worked out again as in start, because the loader writes downloadedSeasons
  // only after this call.
  look_ = SeasonCardLook::Ready;
  showStars(starsSum());
  showCover();
}

}  // namespace qm
