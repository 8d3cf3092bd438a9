// ChooseMask: every button that starts a screen change or an advert holds the button lock until it
// ends; the legendary unlock counts watched adverts and unlocks on the third.
#include "classic/choose_mask.h"

#include <algorithm>

#include "board/legendary_picture.h"
#include "classic/random_play_rules.h"
#include "content/content_requests.h"
#include "feedback/audio_handler.h"
#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "services/ads_controller.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {

constexpr const char* kStarterPack = "commontextures";

// The loader counts as running for as long as its component can be found.
bool dailyLoaderRunning(Engine& e) { return e.findComponentByClass("DailyLevelsLoader") != nullptr; }

}  // namespace

void ChooseMask::awake() {
  // A screen change leaves the lock to the screen that opens: the menu is that screen.
  ChooseMaskStatics::canPressButtons = true;
  // Registers the two advert callbacks under the class name that OnPressUnlockLegendary passes to
  // ShowRewarded, so the names have to match.
  takeAdvertReports(engine(), className(), &ChooseMask::EarnedReward, &ChooseMask::DismissedAd);
  requireHandles({{PlayRandomInSelect, "Random25ButtonInSelect"}, {PlayRandomCountInSelect, "AllLevelsCountTextSelect"}});
}

// Refreshes the labels and the three active flags from stored and shared state. OpenWindow relies
// on those flags to refuse empty packs, so they must be set before a press.
void ChooseMask::onEnable() {
  Prefs prefs(engine().store());
  showLegendaryCount(prefs.getInt(keys::legendaryCount, 0));
  showFavourites();
  starterPackActive = std::any_of(GameAssetLoaderStatics::imagesArray.begin(), GameAssetLoaderStatics::imagesArray.end(),
                                  [](const ImageModelPtr& m) { return m && m->packTitle == kStarterPack; });
  if (starterPackButton) starterPackButton->setColor(starterPackActive ? Color{1, 1, 1, 1} : greyBackground);
  if (LegendaryUnlockerCounter)
    LegendaryUnlockerCounter->setText(std::to_string(StaticFields::legendaryUnlockerCount) + "/3");
  SetRandomCount();
}

// Updates the flag, text and colours together but stores nothing; callers that change the count
// save it themselves.
void ChooseMask::showLegendaryCount(int n) {
  legendaryActive = n > 0;
  if (legendaryCountText) {
    legendaryCountText->setText(n > 0 ? std::to_string(n) + " levels unlocked" : "no unlocked levels");
    if (legendaryCountText->text) legendaryCountText->text->color = n > 0 ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
  }
  if (legendaryButtonBackground) legendaryButtonBackground->setColor(n > 0 ? yellowBackground : greyBackground);
}

void ChooseMask::showFavourites() {
  const int n = StaticFields::favoritesCount;
  favoriteActive = n > 0;
  if (favoritesCountText) favoritesCountText->setText(n > 0 ? std::to_string(n) + " favourites" : "no favourites");
  if (favoriteButtonBackground) favoriteButtonBackground->setColor(n > 0 ? yellowBackground : greyBackground);
}

void ChooseMask::pulse(Element* button) {
  if (button) addFading(*button);
}

void ChooseMask::goToGameScreen() { engine().loadSceneAsync(kGameScreen.name); }

// Takes the button lock first, so a second tap during the scene load does nothing. A refusal gives
// the lock back before returning; a successful choice keeps it, and awake opens it when the menu
// is next created.
void ChooseMask::OpenWindow(const std::string& packName) {
  if (!ChooseMaskStatics::canPressButtons) return;
  ChooseMaskStatics::canPressButtons = false;
  Engine& e = engine();
  // A choice with nothing behind it is refused rather than opening an empty board.
  if ((packName == "favourite" && !favoriteActive) || (packName == "legendary" && !legendaryActive) ||
      (packName == kStarterPack && !starterPackActive) ||
      (packName == "dailypack" && dailyLoaderRunning(e))) {
    vibrateRefusal(e);
    ChooseMaskStatics::canPressButtons = true;
    return;
  }
  vibrateLight(e);
  static const std::pair<const char*, const char*> kTitles[] = {
      {"favourite", "favourite"}, {"commontextures", "starter pack"}, {"legendary", "legendary"},
      {"dailypack", "dailypack"}, {"", "Random"}};
  bool titled = false;
  // A name missing from this table matches no row: the current title and pack stay as they were
  // and no button pulses, but the name is still passed on and the game screen opens.
  for (auto [name, title] : kTitles) {
    if (packName != name) continue;
    titled = true;
    StaticFields::currentPackTitle = title;
  }
  if (titled) {
    // The empty name means a random game, which can be started from two buttons; the one in the
    // select window is pulsed here and randomButton below.
    if (packName.empty())
      if (PlayRandomInSelect) addFading(*PlayRandomInSelect);
    StaticFields::currentPack = nullptr;
    Element* pressed = packName == "favourite"        ? favouriteButton
                       : packName == "legendary"      ? legendaryButton
                       : packName == "commontextures" ? starterPackButton
                       : packName == "dailypack"      ? dailyButton
                                                      : randomButton;
    pulse(pressed);
  }
  // The pack name is set before the load is requested, so it is already in place when the game
  // screen starts.
  InitialLoaderStatics::currentPack = packName;
  goToGameScreen();
}

void ChooseMask::PlayAllLevels() {
  if (!ChooseMaskStatics::canPressButtons) return;
  ChooseMaskStatics::canPressButtons = false;
  vibrateLight(engine());
  StaticFields::currentPackTitle = "All Levels";
  StaticFields::currentPack = nullptr;
  InitialLoaderStatics::currentPack = "all";
  pulse(playAllButton);
  goToGameScreen();
}

void ChooseMask::CloseWindow() {
  vibrateAndShow(engine(), MaskChooseWindow, false);
}

// Reads the lock without taking it, since opening this window changes no screen.
void ChooseMask::OpenDailyWindow() {
  if (ChooseMaskStatics::canPressButtons) show(DailyWindow, true);
}

// Forgets the daily state on the device and sends no request, unlike resetDaily.
void ChooseMask::OnResetMyDailyPress() {
  Prefs prefs(engine().store());
  prefs.deleteKey(keys::dailyDate);
  prefs.deleteKey(keys::addedDailyFavoriteName);
  prefs.save();
  StaticFields::dailyLevelsLoaded = false;
}

void ChooseMask::OnUpdateImagesPress() {
  show(ProcessingScreen, true);
  startSequence(resetDaily());
}

// Asks the server to reset the daily pack, waits for the answer, then clears the local date. A
// failed request is only logged, so the local reset and the hiding of the processing screen happen
// either way, also when there is no HTTP client.
Sequence ChooseMask::resetDaily() {
  Engine& e = engine();
  if (HttpClient* http = e.httpPtr()) {
    HttpRequestPtr r = http->get(contentUrl(e, "api/resetdaily"));
    PendingRequest pending(*http, r);
    co_await untilDone(r);
    if (!isCompleteAnswer(*r)) logLine("daily reset: " + failureText(*r));
  }
  Prefs prefs(e.store());
  prefs.deleteKey(keys::dailyDate);
  prefs.save();
  StaticFields::dailyLevelsLoaded = false;
  show(ProcessingScreen, false);
}

void ChooseMask::ConfirmLegendary() {
  Engine& e = engine();
  vibrateLight(e);
  if (!legendaryInput || !legendaryInput->textString()) return;
  const std::string& typed = *legendaryInput->textString();
  int n = 0;
  size_t used = 0;
  // stoi throws both for text that does not start with a number and for a number too large for
  // int; either way the old count stays.
  try {
    n = std::stoi(typed, &used);
  } catch (...) {
    return;
  }
  // stoi stops at the first character it cannot use, so "12abc" gives 12 with used at 2 of 5
  // characters and is turned down here.
  if (used != typed.size() || n < 0) return;
  showLegendaryCount(n);
  StaticFields::legendaryCount = n;
  Prefs prefs(e.store());
  prefs.setInt(keys::legendaryCount, n);
  prefs.save();
}

void ChooseMask::OnPressUnlockLegendary() {
  if (!ChooseMaskStatics::canPressButtons) return;
  Engine& e = engine();
  const int stored = Prefs(e.store()).getInt(keys::legendaryCount, 0);
  // The larger of the stored and the shared count decides, so if one lags behind, no advert is
  // offered once all pictures are unlocked. With 12 pictures, a count of 12 is refused and 11 goes
  // on.
  if (std::max(stored, StaticFields::legendaryCount) >= static_cast<int>(GameAssetLoaderStatics::legendaryArray.size())) {
    vibrateRefusal(e);
    return;
  }
  ChooseMaskStatics::canPressButtons = false;
  auto* ads = AdsController::find(e);
  // Asked as an ordinary reward: the reports come back here, never to a pro window.
  bool shown = ads && ads->ShowRewarded(false, className());
  // When no advert opens, no dismissal will come to release the lock, so it is released here.
  if (!shown) ChooseMaskStatics::canPressButtons = true;
}

// Runs when the advert closes. Without an earned reward it only releases the lock; with one it
// clears the flag, so that a later dismissal cannot count the same reward again, and passes the
// new count to rewardBlink.
void ChooseMask::DismissedAd() {
  ChooseMaskStatics::canPressButtons = true;
  if (!earnedReward) return;
  earnedReward = false;
  StaticFields::legendaryUnlockerCount += 1;
  if (LegendaryUnlockerCounter)
    LegendaryUnlockerCounter->setText(std::to_string(StaticFields::legendaryUnlockerCount) + "/3");
  ChooseMaskStatics::canPressButtons = false;  // until the blink has shown the count
  startSequence(rewardBlink());
}

// Blinks the advert button, then settles the count: below kAdvertsPerLegendary it is just stored,
// otherwise it starts again at 0 and the next legendary picture is unlocked. The lock taken in
// DismissedAd is held throughout and released on the last line.
Sequence ChooseMask::rewardBlink() {
  Engine& e = engine();
  if (Element* b = WatchAdButton) {
    // One round takes 0.6 seconds and ends at full opacity, so the button is left visible.
    for (int i = 0; i < rewardFadingNumber; ++i) {
      co_await fadeOpacity(*b, 1, 0, 0.3f);
      co_await fadeOpacity(*b, 0, 1, 0.3f);
    }
  }
  Prefs prefs(e.store());
  if (StaticFields::legendaryUnlockerCount >= kAdvertsPerLegendary) {
    if (auto* audio = e.findComponent<AudioHandler>()) audio->PlaySound(newLevelSound, 1);
    StaticFields::legendaryUnlockerCount = 0;
    prefs.setInt(keys::legendaryUnlockerCount, 0);
    prefs.save();
    if (LegendaryUnlockerCounter) LegendaryUnlockerCounter->setText("0/3");
    // The number of unlocked pictures is also the index of the next one: with 4 unlocked, all[4]
    // is the fifth picture and the count becomes 5.
    const int k = prefs.getInt(keys::legendaryCount, 0);
    const auto& all = GameAssetLoaderStatics::legendaryArray;
    // The bounds and null checks cover a stored count past the end of the list, a negative one and
    // an empty entry; in those cases no window opens.
    if (k >= 0 && k < static_cast<int>(all.size()) && all[static_cast<size_t>(k)]) {
      showLegendaryCount(k + 1);
      prefs.setInt(keys::legendaryCount, k + 1);
      prefs.save();
      StaticFields::legendaryCount = k + 1;
      // The label appears only when this unlock was the last picture in the list.
      show(AllUnlockedLabel, k + 1 == static_cast<int>(all.size()));
      const ImageModelPtr& picture = all[static_cast<size_t>(k)];
      if (newLegendaryImage) {
        // The picture is prepared for the panel's size when there is a panel, otherwise for the
        // image element's own size.
        Vec2 panel = newLegendaryPanel ? newLegendaryPanel->size() : newLegendaryImage->size();
        newLegendaryImage->setSprite(legendaryPanelSprite(e, *picture, panel));
      }
      if (NewLegendaryWindow) {
        // The window must be active before the fade, and waiting for the fade keeps the other
        // buttons locked until it is fully shown.
        NewLegendaryWindow->setActive(true);
        co_await fadeOpacity(*NewLegendaryWindow, 0, 1, 0.5f);
      }
    }
  } else {
    prefs.setInt(keys::legendaryUnlockerCount, StaticFields::legendaryUnlockerCount);
    prefs.save();
  }
  ChooseMaskStatics::canPressButtons = true;
}

// Sets the opacity back to 0, the value from which the fade in rewardBlink starts.
void ChooseMask::CloseNewLegendaryWindow() {
  if (!NewLegendaryWindow) return;
  NewLegendaryWindow->setOpacity(0);
  NewLegendaryWindow->setActive(false);
}

void ChooseMask::ResetOnboarding() {
  Prefs prefs(engine().store());
  prefs.setInt(keys::onboardingProgress, 0);
  prefs.save();
}

void ChooseMask::SetRandomCount() {
  if (!allLevelsCountText) return;
  Prefs prefs(engine().store());
  allLevelsCountText->setText(randomOfLevelsText(classicRandomCount(prefs)));
}

// Opening the list marks the new packs as seen: the count is zeroed in shared state and in the
// store, so the two agree, and the label is hidden.
void ChooseMask::OnPressSelectPack() {
  if (!ChooseMaskStatics::canPressButtons) return;
  vibrateAndShow(engine(), SelectPackWindow, true);
  StaticFields::newPacksCount = 0;
  Prefs prefs(engine().store());
  prefs.setInt(keys::newPacksCount, 0);
  prefs.save();
  show(newPacksLabel, false);
}

void ChooseMask::OnPressSelectPackBack() {
  vibrateLight(engine());
  // Undoes the pulse that OpenWindow may have put on this button; the opacity is restored
  // separately because a pulse can be stopped halfway through a fade.
  if (PlayRandomInSelect) {
    removeFading(*PlayRandomInSelect);
    PlayRandomInSelect->setOpacity(1);
  }
  show(SelectPackWindow, false);
}

Json ChooseMask::inspect() const {
  return Json{{"canPressButtons", ChooseMaskStatics::canPressButtons},
              {"favoriteActive", favoriteActive},
              {"legendaryActive", legendaryActive},
              {"earnedReward", earnedReward},
              {"legendaryUnlockerCount", StaticFields::legendaryUnlockerCount}};
}

}  // namespace qm
