// DailyWindowHandler: the loader is found afresh each frame; it ends itself when its walk is over.
#include "daily/daily_window_handler.h"

#include "daily/daily_levels_loader.h"
#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "services/ads_controller.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

void DailyWindowHandler::awake() {
  takeAdvertReports(engine(), className(), &DailyWindowHandler::AdCompleted, &DailyWindowHandler::AdClosed);
}

DailyLevelsLoader* DailyWindowHandler::levelsLoader() const { return DailyLevelsLoader::find(engine()); }

void DailyWindowHandler::onEnable() {
  Engine& e = engine();
  Prefs prefs(e.store());
  const std::string stored = prefs.getString(keys::dailyDate, "");
  needsUpdate = stored.empty() || stored != todayUtcText();
  canProceed = false;
  // Today's set is on the device but this run has not listed it yet (the game was restarted).
  if (!needsUpdate && InitialLoaderStatics::dailyLevelsArray.empty()) {
    InitialLoaderStatics::dailyLevelsArray = restoreDailyList(prefs, e.appData());
    StaticFields::dailyLevelsLoaded = true;
  }
  // An unfinished set is fetched again at every opening until it is whole, not once per run.
  if (!isFromGame && !levelsLoader() && needsUpdate) {
    Component* startup = e.findComponentByClass("InitialLoader");
    Element& parent = startup ? startup->element() : *e.sceneRoot();
    StaticFields::dailyLevelsLoaded = false;
    parent.addChild("DailyLevelsLoader").addComponent<DailyLevelsLoader>();
  }
  if (loadingSlider && LoadingLabel) showLoading(!StaticFields::dailyLevelsLoaded || levelsLoader());
  posterShown_ = false;
  showPoster();
}

void DailyWindowHandler::showPoster() {
  if (posterShown_ || !poster) return;
  Engine& e = engine();
  if (!checkIsExist(kDailyPosterFile) || levelsLoader()) return;
  TexturePtr t = e.images().appData(kDailyPosterFile);
  if (!t) return;
  // A band across the lower part of the picture, in the window's proportions.
  const float w = static_cast<float>(t->width);
  const float h = std::min(static_cast<float>(t->height), w * poster->size().y / std::max(1.f, poster->size().x));
  poster->setSprite(Sprite::cut(t, {0, 0, w, h}));
  posterShown_ = true;
}

void DailyWindowHandler::update() {
  if (!loadingSlider) return;
  if (DailyLevelsLoader* loader = levelsLoader()) {
    if (loadingSlider->slider) loadingSlider->slider->value = loader->GetProgress();
  } else if (isShown(LoadingLabel)) {
    ReadyToPlay();
  }
}

void DailyWindowHandler::ReadyToPlay() {
  showLoading(false);
  showPoster();
}

void DailyWindowHandler::showLoading(bool loading) {
  if (LoadingLabel) LoadingLabel->setActive(loading);
  // An idle bar would read as a download that never started: the count of pictures stands there instead.
  if (loadingSlider) loadingSlider->setActive(loading);
  if (!readyText) return;
  readyText->setActive(!loading);
  const size_t n = InitialLoaderStatics::dailyLevelsArray.size();
  readyText->setText(n == 0 ? "No pictures have arrived today yet" : n == 1 ? "1 picture today" : std::to_string(n) + " pictures today");
}

void DailyWindowHandler::OpenDailyWindow() { (window ? window : &element())->setActive(true); }
void DailyWindowHandler::CloseDailyWindow() {
  vibrateAndShow(engine(), window ? window : &element(), false);
  ChooseMaskStatics::canPressButtons = true;
}

void DailyWindowHandler::OnPressPlay() {
  Engine& e = engine();
  vibrateLight(e);
  canProceed = false;
  auto* ads = AdsController::find(e);
  // Without an advert controller there is no advert to wait for.
  if (!ads) {
    canProceed = true;
    AdClosed();
    return;
  }
  ads->ShowRewarded(false, className());
}

void DailyWindowHandler::AdClosed() {
  Engine& e = engine();
  const bool onGameScreen = e.findComponentByClass("ImageLoader") != nullptr;
  if (!canProceed) {
    if (!onGameScreen) (window ? window : &element())->setActive(false);
    return;
  }
  canProceed = false;
  if (levelsLoader() || InitialLoaderStatics::dailyLevelsArray.empty()) {
    // Still loading, or nothing arrived: nothing to play yet.
    vibrateRefusal(e);
    ChooseMaskStatics::canPressButtons = true;
    return;
  }
  if (onGameScreen) {
    OnPlayDailyAgainPress();
    return;
  }
  StaticFields::currentPackTitle = "dailypack";
  StaticFields::currentPack = nullptr;
  InitialLoaderStatics::currentPack = "dailypack";
  if (PlayButton) addFading(*PlayButton);
  e.loadSceneAsync(kGameScreen.name);
}

void DailyWindowHandler::OnPlayRandomPress() {
  vibrateLight(engine());
  StaticFields::currentPackTitle = "Random";
  InitialLoaderStatics::currentPack = "";
  engine().loadSceneAsync(kGameScreen.name);
}

void DailyWindowHandler::OnPlayDailyAgainPress() {
  vibrateLight(engine());
  StaticFields::ImageToPlayNext = nullptr;
  engine().loadSceneAsync(kGameScreen.name);
}

bool DailyWindowHandler::checkIsExist(const std::string& textureName) const { return engine().appData().exists(textureName); }

Json DailyWindowHandler::inspect() const {
  return Json{{"isFromGame", isFromGame},
              {"needsUpdate", needsUpdate},
              {"canProceed", canProceed},
              {"loading", levelsLoader() != nullptr},
              {"dailyLevels", InitialLoaderStatics::dailyLevelsArray.size()}};
}

}  // namespace qm
