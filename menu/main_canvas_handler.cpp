// MainCanvasHandler: the layout of each mode is one function, shared by the menu's opening and the mode switch.
#include "menu/main_canvas_handler.h"

#include <algorithm>

#include "board/board_math.h"
#include "board/image_loader.h"
#include "board/prepare_ahead.h"
#include "classic/zen_unlock.h"
#include "content/level_files.h"
#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "menu/menu_rules.h"
#include "menu/zen_lock_label.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "pro/pro_level_list.h"
#include "pro/pro_rules.h"
#include "pro/pro_screen_pictures.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Gives null when the scene has no such element or component, so callers test the result before
// playing a sound.
AudioHandler* audioOf(Engine& e) {
  Element* a = e.tryFind("AudioHandler");
  return a ? a->getComponent<AudioHandler>() : nullptr;
}

}  // namespace

void MainCanvasHandler::awake() {
  findElements({{&MainCanvas, "MainCanvas"}, {&ZenCanvas, "ZenCanvas"}, {&lastAdventureLevelLabel, "lastAdventureLevelLabel"},
                {&PlayButtonBack, "PlayButtonBack"}, {&HardcorePlayButtonBack, "HardcorePlayButtonBack"},
                {&PlayButton, "PlayButton"}, {&HardcorePlayButton, "HardcorePlayButton"},
                {&tryToReachLabel, "tryToReachLabel"}, {&completeLevel10Label, "completeLevel10Label"},
                {&NewHardcoreLevelsLabel, "newHardcorsLabel"}, {&DailyChangeModeText, "DailyChangeModeText"},
                {&ZenModeImage, "ZenModeImage"}, {&ProModeImage, "ProModeImage"},
                {&BlackLoadingScreen, "BlackLoadingScreen"}, {&ZenLeft, "ZenLeft"}, {&ZenRight, "ZenRight"},
                {&AdventureLeft, "AdventureLeft"}, {&AdventureRight, "AdventureRight"},
                {&CoinsCountText, "CoinsCountText"}, {&ProLockIcon, "ProLockIcon"}});
  // This menu builds neither: each pack cell shows its own download, and what's new is on the settings screen.
  PackLoadingSlider = engine().tryFind("PackLoadingSlider");
  WhatsNewWindow = engine().tryFind("WhatsNewWindow");
  // A window assigned before this point is kept; the lookup only fills a gap.
  if (!classicLevelsWindow) classicLevelsWindow = engine().tryFind("AdventureLevelsWindow");
}

// A snapshot of the menu's state for outside inspection. Missing elements read as false, null or
// zero opacity, so it can be taken in a scene that lacks some of them.
Json MainCanvasHandler::inspect() const {
  auto shown = [](const Element* el) { return el && el->activeInHierarchy(); };
  auto sprite = [](const Element* el) {
    return el && el->sprite() && el->sprite()->texture ? Json(el->sprite()->texture->name) : Json(nullptr);
  };
  Json j{{"CurrentMode", StaticFields::CurrentMode},
         {"PlayButton", shown(PlayButton)},
         {"HardcorePlayButton", shown(HardcorePlayButton)},
         {"completeLevel10Label", shown(completeLevel10Label)},
         {"completeLevel10LabelOpacity", completeLevel10Label ? completeLevel10Label->opacity() : 0.f},
         {"showLabelRunning", isRunning(showLabelCoroutine)},
         {"tryToReachLabel", shown(tryToReachLabel)},
         {"NewHardcoreLevelsLabel", shown(NewHardcoreLevelsLabel)},
         {"classicLevelsWindow", shown(classicLevelsWindow)},
         {"PlayButtonBack", sprite(PlayButtonBack)},
         {"HardcorePlayButtonBack", sprite(HardcorePlayButtonBack)},
         {"adventureBackFile", adventureBackFile_},
         {"hardcoreBackFile", hardcoreBackFile_},
         {"lastAction", lastAction_}};
  // The rectangle keys are added only when the button has a sprite, so a reader must expect them
  // to be absent.
  if (PlayButtonBack && PlayButtonBack->sprite()) {
    Rect r = PlayButtonBack->sprite()->rect;
    j["PlayButtonBackRect"] = Json::array({r.x, r.y, r.w, r.h});
  }
  if (HardcorePlayButtonBack && HardcorePlayButtonBack->sprite()) {
    Rect r = HardcorePlayButtonBack->sprite()->rect;
    j["HardcorePlayButtonBackRect"] = Json::array({r.x, r.y, r.w, r.h});
  }
  auto text = textOrNull;
  j["lastAdventureLevelLabel"] = text(lastAdventureLevelLabel);
  j["CoinsCountText"] = text(CoinsCountText);
  j["DailyChangeModeText"] = text(DailyChangeModeText);
  j["NewHardcoreLevelsText"] = text(NewHardcoreLevelsLabel ? NewHardcoreLevelsLabel->child(0) : nullptr);
  return j;
}

void MainCanvasHandler::tap() { tapFeedback(engine()); }

void MainCanvasHandler::sizeButtonBacks() {
  Engine& e = engine();
  Vec2 size = playButtonBackSize(e.screenWidth(), e.screenHeight(), e.canvasScale());
  for (Element* back : {PlayButtonBack, HardcorePlayButtonBack})
    if (back) back->setSize(size);
  centreButtonBacks();
}

// Sets the position on the screen, not the one within the parent, and keeps the depth. It has to
// run again whenever a parent moves, as expandPlayButton does on each step.
void MainCanvasHandler::centreButtonBacks() {
  // Centred on the screen, as the level's own background is, so the expanded button is the level.
  for (Element* back : {PlayButtonBack, HardcorePlayButtonBack})
    if (back) back->setPosition({0, 0, back->position().z});
}

// The order matters: the locked label is set before showProLock reads it, and the button backs are
// sized before layoutHardcore, whose cut of a downloaded picture depends on that size. The mode
// comes from StaticFields, so the menu reopens in the mode last chosen there.
void MainCanvasHandler::onEnable() {
  Engine& e = engine();
  Prefs prefs(e.store());
  // With no onboarding progress the black screen is left as it is, since the menu is about to be
  // replaced.
  if (prefs.getInt(keys::onboardingProgress, 0) <= 0)
    goToOnboarding_ = true;  // opened on this frame's update: the scene is still being built
  else if (BlackLoadingScreen)
    BlackLoadingScreen->setActive(false);

  int level = prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel);
  show(completeLevel10Label, showsProLockedLabel(level));
  SetupCoinsCount();
  SetupChangeDailyModeButton();
  sizeButtonBacks();
  if (StaticFields::CurrentMode == kModeHardcore)
    layoutHardcore();
  else
    layoutClassic(level);
  int fresh = prefs.getInt(keys::newUnlockedHardcors, 0);
  if (fresh > 0) showNewHardcoreBadge(fresh);
  showProLock(prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0));
  if (AudioHandler* a = audioOf(e)) a->playMenuMusic(1);
  prepareOtherCard();
  // PLAY opens a level whose piece takes this shape: decoded behind the frames, not by its start.
  e.images().assetKeptAhead(ImageLoader::kBasicMask);
}

void MainCanvasHandler::start() {
  // The request is cleared as it is taken, so the levels window opens once for each time the flag
  // is set.
  if (StaticFields::toMenuToLoadLevels) {
    StaticFields::toMenuToLoadLevels = false;
    show(classicLevelsWindow, true);
  }
}

void MainCanvasHandler::update() {
  Engine& e = engine();
  // Cleared before the load, so later updates do not ask for the scene again.
  if (goToOnboarding_) {
    goToOnboarding_ = false;
    e.loadScene(kOnboardingScreen.name);
  }
  // packLoader is polled on each unpaused update for a fraction from 0 to 1. At 1 the slider is
  // hidden and the function dropped, so it is not called again; without a slider the polling still
  // runs to its end.
  if (!isPaused && packLoader) {
    float progress = std::clamp(packLoader(), 0.f, 1.f);
    if (PackLoadingSlider) {
      PackLoadingSlider->setActive(true);
      PackLoadingSlider->setSliderValue(progress);
    }
    if (progress >= 1) {
      show(PackLoadingSlider, false);
      packLoader = nullptr;
    }
  }
}

// The mirror of layoutClassic. The two set the same group of elements to opposite states, so an
// element added to one needs its counterpart in the other, or it stays as the previous mode left
// it.
void MainCanvasHandler::layoutHardcore() {
  Engine& e = engine();
  Prefs prefs(e.store());
  if (lastAdventureLevelLabel) show(lastAdventureLevelLabel->parent(), false);
  if (ZenModeImage && ZenModeInactiveSprite) ZenModeImage->setSprite(ZenModeInactiveSprite);
  if (ProModeImage && ProModeActiveSprite) ProModeImage->setSprite(ProModeActiveSprite);
  int unlocked = prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0);
  int completed = prefs.getInt(keys::completedLevelsCount, 0);
  // The level shown comes from how many pro levels are unlocked and how many are completed, not
  // from the adventure level.
  setButtonHardcoreBack(hardcoreButtonLevel(unlocked, completed));
  show(PlayButton, false);
  show(HardcorePlayButton, true);
  show(AdventureLeft, true);
  show(AdventureRight, true);
  show(ZenLeft, false);
  show(ZenRight, false);
  show(tryToReachLabel, true);
}

// Takes the adventure level from the caller and uses it for both the caption and the button's
// picture, so the two agree whenever a picture is found.
void MainCanvasHandler::layoutClassic(int level) {
  if (ZenModeImage && ZenModeActiveSprite) ZenModeImage->setSprite(ZenModeActiveSprite);
  if (ProModeImage && ProModeInactiveSprite) ProModeImage->setSprite(ProModeInactiveSprite);
  if (lastAdventureLevelLabel) {
    show(lastAdventureLevelLabel->parent(), true);
    lastAdventureLevelLabel->setText(adventureLevelCaption(level));
  }
  show(AdventureLeft, false);
  show(AdventureRight, false);
  show(ZenLeft, true);
  show(ZenRight, true);
  setButtonAdventureBack(level);
  show(PlayButton, true);
  show(HardcorePlayButton, false);
  show(tryToReachLabel, false);
}

// Reads the locked label's state, so completeLevel10Label must be set first. The lock shows when
// no pro level is unlocked, or when that label is up even though some are.
void MainCanvasHandler::showProLock(int unlocked) {
  show(ProLockIcon, unlocked <= 0 || isShown(completeLevel10Label));
}

void MainCanvasHandler::showNewHardcoreBadge(int fresh) {
  if (!NewHardcoreLevelsLabel) return;
  NewHardcoreLevelsLabel->setActive(true);
  // The number is written to the badge's first child; inspect() reads it from the same place.
  if (Element* t = NewHardcoreLevelsLabel->child(0)) t->setText(std::to_string(fresh));
}

// Unlike the check in onEnable, this also hides the badge when the count has gone back to zero.
void MainCanvasHandler::SetupNewUnlockedHardcors() {
  int fresh = Prefs(engine().store()).getInt(keys::newUnlockedHardcors, 0);
  if (fresh <= 0)
    show(NewHardcoreLevelsLabel, false);
  else
    showNewHardcoreBadge(fresh);
}

void MainCanvasHandler::SetupCoinsCount() {
  if (CoinsCountText) CoinsCountText->setText(std::to_string(Prefs(engine().store()).getInt(keys::coinsCount, 0)));
}

void MainCanvasHandler::SetupChangeDailyModeButton() {
  if (DailyChangeModeText) DailyChangeModeText->setText(dailyModeCaption(StaticFields::isColodaDaily));
}

// Flips a static flag and redraws the caption; nothing is written to the prefs here.
void MainCanvasHandler::OnPressChangeDailyMode() {
  tap();
  StaticFields::isColodaDaily = !StaticFields::isColodaDaily;
  SetupChangeDailyModeButton();
}

void MainCanvasHandler::OnZenPress() {
  Engine& e = engine();
  Prefs prefs(e.store());
  // The unlock state is refreshed at the press itself, so a zen mode earned since the menu opened
  // is let in. A refusal skips tap() and gives its own vibration, sound and lock label.
  if (refreshZenUnlocked(prefs)) {
    tap();
    show(MainCanvas, false);
    show(ZenCanvas, true);
  } else {
    vibrateRefusal(e);
    if (AudioHandler* a = audioOf(e)) a->PlayTapMenuSound();
    if (auto* lock = e.findComponent<ZenLockLabel>()) lock->Show();
  }
}

void MainCanvasHandler::OnBackToMainPress() {
  tap();
  show(ZenCanvas, false);
  show(MainCanvas, true);
}

void MainCanvasHandler::OnAdventurePress() {
  tap();
  if (!engine().loadScene(kSeasonsScreen.name)) logLine("menu: the seasons screen is not part of this game yet");
}

void MainCanvasHandler::CloseWhatsNewWindow() {
  tap();
  show(WhatsNewWindow, false);
}

// Each early return leaves the button with the sprite it had, and the file name and margins are
// stored only once both the texture and the button exist.
void MainCanvasHandler::setButtonAdventureBack(int level) {
  Engine& e = engine();
  LevelFileLocation where = locateLevelFile(level, e.assets(), e.appData());
  if (!where.found()) {
    logLine("menu: no picture for adventure level " + std::to_string(level) + " yet; the play button keeps its picture");
    return;
  }
  // Decoded behind the frames: under the launch's loading screen the card is not drawn yet.
  TexturePtr texture = where.inPackage ? e.images().assetLater(where.path) : e.images().appDataLater(where.path);
  if (!texture || !PlayButtonBack) return;
  adventureBackFile_ = where.path;
  WindowShape shape = backgroundWindowShape(e.screenWidth(), e.screenHeight(), static_cast<float>(texture->width),
                                            static_cast<float>(texture->height));
  // The window is placed at random within the picture's free margin, so the same level can show a
  // different part each time this runs.
  BackgroundWindow window = placeWindow(shape, e.random().range(0, shape.freeMargin));
  // These are the margins the button's sprite is cut with below. They are shared so that other
  // code can cut the same window; changing one without the other would make the two pictures
  // differ.
  StaticFields::initialZenMarginX = window.marginX;
  StaticFields::initialZenMarginY = window.marginY;
  PlayButtonBack->setSprite(Sprite::cut(texture, {window.marginX, window.marginY, window.width, window.height}, 100));
}

// level counts from 1, so level 3 reads list[2]. A level outside the list gives an empty path and
// leaves inPackage and *fileOut untouched, so callers must start them with usable values.
std::string MainCanvasHandler::hardcoreBackPath(int level, bool& inPackage, ProLevelFile* fileOut) {
  Engine& e = engine();
  std::vector<std::string> list = buildHardcoreLevelList(Prefs(e.store()), false);
  if (level < 1 || level > static_cast<int>(list.size())) {
    logLine("menu: pro level " + std::to_string(level) + " is not in the list of " + std::to_string(list.size()));
    return {};
  }
  ProListEntry entry = parseProListEntry(list[static_cast<size_t>(level - 1)]);
  ProLevelFile file = proLevelPicture(entry.number, entry.isLootbox, false);
  inPackage = file.inPackage();
  if (fileOut) *fileOut = file;
  return locateProLevelFile(file, e.assets(), e.appData());
}

// The card of the other mode is decoded and scaled on the worker, so switching to it only swaps.
void MainCanvasHandler::prepareOtherCard() {
  Engine& e = engine();
  Prefs prefs(e.store());
  bool inPackage = false;
  std::string path;
  // The other card is the adventure level while the mode is hardcore, and otherwise the pro level,
  // provided one is unlocked. With none unlocked the path stays empty.
  if (StaticFields::CurrentMode == kModeHardcore) {
    LevelFileLocation loc = locateLevelFile(prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel),
                                            e.assets(), e.appData());
    path = loc.path;
    inPackage = loc.inPackage;
  } else if (int unlocked = prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0); unlocked > 0) {
    path = hardcoreBackPath(hardcoreButtonLevel(unlocked, prefs.getInt(keys::completedLevelsCount, 0)), inPackage);
  }
  preparePictureAhead(e, path, inPackage, 1.05f);
  // A pro level may be opened from here: its screen's interface is decoded on the idle worker too.
  if (prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0) > 0) prepareProScreenPictures(e);
}

void MainCanvasHandler::setButtonHardcoreBack(int level) {
  Engine& e = engine();
  bool inPackage = false;
  ProLevelFile file;
  std::string path = hardcoreBackPath(level, inPackage, &file);
  // An empty path covers both a level outside the list and a picture that was not located; either
  // way the button keeps its sprite.
  if (path.empty()) {
    logLine("menu: no picture for pro level " + std::to_string(level) + " yet; the pro button keeps its picture");
    return;
  }
  TexturePtr texture = file.inPackage() ? e.images().assetLater(path) : e.images().appDataLater(path);
  if (!texture || !HardcorePlayButtonBack) return;
  hardcoreBackFile_ = path;
  const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  Rect cut;
  // The two sources are cut differently. A packaged picture is cropped from its origin to the
  // screen's height over width, so a 1000 by 2000 screen asks for 2. A downloaded one is cut by
  // the button's own size, so sizeButtonBacks must have run before.
  if (file.inPackage()) {
    Crop crop = cropToAspect(static_cast<float>(e.screenHeight()) / static_cast<float>(e.screenWidth()), tw, th);
    cut = {0, 0, crop.width, crop.height};
  } else {
    cut = downloadedHardcoreCut(HardcorePlayButtonBack->size(), tw, th);
  }
  HardcorePlayButtonBack->setSprite(Sprite::cut(texture, cut, 100));
}

// Handles a press on either mode button, with isZen telling which. modeSwitchAction picks the
// action from the lock label, the current mode and the unlocked count; the rest carries it out.
// Only the two real switches reach the lines after the switch statement, as the other actions
// return early.
void MainCanvasHandler::SwitchMode(bool isZen) {
  Engine& e = engine();
  Prefs prefs(e.store());
  int unlocked = prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0);
  // The label doubles as the lock state: onEnable shows it while pro mode is locked, and
  // ShowAdventureLockedLabel fades its opacity instead of hiding it.
  bool lockedShown = isShown(completeLevel10Label);
  ModeSwitchAction action = modeSwitchAction(lockedShown, isZen, StaticFields::CurrentMode, unlocked);
  lastAction_ = modeSwitchActionName(action);
  // Taken before tap(), because OnCompleteLevel10Press gives the refusal vibration and the normal
  // tap feedback would be added to it.
  if (action == ModeSwitchAction::ShowLockedLabel) {
    OnCompleteLevel10Press();
    return;
  }
  tap();
  int fresh = prefs.getInt(keys::newUnlockedHardcors, 0);
  switch (action) {
    case ModeSwitchAction::Play: OnPlayPress(); return;
    case ModeSwitchAction::Refuse: vibrateRefusal(e); return;
    case ModeSwitchAction::OpenSelection:
      if (openHardcoreSelection)
        openHardcoreSelection();
      else
        logLine("menu: no pro level selection to open");
      return;
    case ModeSwitchAction::SwitchToHardcore:
      StaticFields::CurrentMode = kModeHardcore;
      layoutHardcore();
      break;
    case ModeSwitchAction::SwitchToClassic:
      StaticFields::CurrentMode = kModeClassic;
      // Sized before the layout, so the backs have their full size and centre when the new picture
      // is set.
      sizeButtonBacks();
      layoutClassic(prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel));
      break;
    // Already handled before tap(); the case keeps the switch complete.
    case ModeSwitchAction::ShowLockedLabel: break;
  }
  if (fresh > 0) showNewHardcoreBadge(fresh);
  // Runs after the layout has put in the new sprites and before prepareOtherCard asks for the next
  // picture, so it works between the two sets of images.
  e.releaseUnusedImages();
  prepareOtherCard();
}

void MainCanvasHandler::OnCompleteLevel10Press() {
  // A second press restarts the label instead of running two fades at once. The stopped fade may
  // have left the opacity midway, so it is put back to 0 first.
  stopSequence(showLabelCoroutine);
  if (completeLevel10Label) completeLevel10Label->setOpacity(0);
  showLabelCoroutine = startSequence(ShowAdventureLockedLabel());
  vibrateRefusal(engine());
}

// Fades in for 0.3 s, holds for 1.5 s and fades out for 0.6 s, 2.4 s in all, and ends with the
// label transparent.
Sequence MainCanvasHandler::ShowAdventureLockedLabel() {
  Element* label = completeLevel10Label;
  if (!label) co_return;
  label->playState(kLockedLabelAnim);
  co_await fadeOpacity(*label, 0, 1, 0.3f);
  co_await wait(1.5);
  co_await fadeOpacity(*label, 1, 0, 0.6f);
}

void MainCanvasHandler::OnPlayPress() {
  Engine& e = engine();
  Prefs prefs(e.store());
  // The lambda supplies the stored level of a season by its number, with the shared default for a
  // season that has none stored.
  SeasonChoice choice = choosePlaySeason(prefs.getStringArray(keys::downloadedSeasons), [&prefs](int n) {
    return prefs.getInt(keys::seasonCurrentLevel(n), defaults::seasonCurrentLevelSeasonsAndMenu);
  });
  // The scene is loaded after a one-second wait inside this sequence, so the season and level set
  // just below are in place by then. Shortening that wait to nothing would break this.
  startSequence(AnimAndGoPlay());
  StaticFields::currentChosenSeason = std::to_string(choice.season);
  StaticFields::currentChosenLevel = choice.level;
  vibrateLight(e);
  if (AudioHandler* a = audioOf(e)) a->PlayEnterZenSound();
}

Sequence MainCanvasHandler::AnimAndGoPlay() {
  Engine& e = engine();
  if (StaticFields::CurrentMode == kModeClassic && PlayButton) {
    // Children are addressed by position: 0 is the shadow, 1 the frame and 2 is hidden here before
    // the button grows. Reordering them in the scene breaks this method and expandPlayButton.
    show(PlayButton->child(2), false);
    if (Element* frame = PlayButton->child(1)) frame->setColor({1, 1, 1, 1});
  }
  if (PlayButton) {
    PlayButton->setTrigger(kExpandTrigger);
    // Runs beside this sequence, not inside it: the growth takes 0.45 s, so it is over about half
    // a second before the scene is loaded.
    startSequence(expandPlayButton());
  }
  co_await wait(1);
  // Read after the wait, so the level and the onboarding progress are those in the store when the
  // scene opens.
  Prefs prefs(e.store());
  StaticFields::currentZenLevel = prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel);
  e.loadScene(prefs.getInt(keys::onboardingProgress, 0) > 0 ? kAdventureGameplayScreen.name : kOnboardingScreen.name);
}

Sequence MainCanvasHandler::expandPlayButton() {
  // The button's frame and picture window grow to the screen while the picture stays put, so the
  // level opens on exactly what the button showed.
  Engine& e = engine();
  Element* frame = PlayButton ? PlayButton->child(1) : nullptr;
  Element* window = frame ? frame->child(0) : nullptr;
  if (!frame || !window) co_return;
  if (Element* shadow = PlayButton->child(0)) shadow->setActive(false);
  if (Element* holder = PlayButton->parent()) holder->setAsLastSibling();  // over the menu as it grows
  window->setSprite(nullptr);  // a plain rectangle as it grows to the screen's edges
  // The full size in canvas units: the height in pixels is divided by the canvas scale, so 2400
  // pixels at scale 2 give 1200.
  const Vec2 full{e.referenceWidth(), static_cast<float>(e.screenHeight()) / e.canvasScale()};
  // The starting values are captured once and each step blends from them. Reading the current size
  // inside apply would compound the growth; as it is, a width going from 300 to 1080 is 690 at u =
  // 0.5.
  const Vec2 frameFrom = frame->size(), windowFrom = window->size();
  const Vec3 frameAt = frame->position();
  const float radiusFrom = frame->cornerRadius;
  auto apply = [=, this](float u) {
    frame->setSize({lerp(frameFrom.x, full.x, u), lerp(frameFrom.y, full.y, u)});
    window->setSize({lerp(windowFrom.x, full.x, u), lerp(windowFrom.y, full.y, u)});
    // The frame moves to the screen's centre at its own depth, while the window stays centred
    // inside it.
    frame->setPosition(lerp(frameAt, Vec3{0, 0, frameAt.z}, u));
    window->setLocalPosition({0, 0, 0});
    frame->cornerRadius = lerp(radiusFrom, 0, u);
    // Comes last, since moving the frame and window carries the picture along with them; this puts
    // it back at the screen's centre.
    centreButtonBacks();
  };
  co_await fade(0, 1, 0.45f, apply);
}

}  // namespace qm
