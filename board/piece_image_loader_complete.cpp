// PieceImageLoader, the level-complete flow: the fast continuation with the bonus window after every
// fifth picture, the well-done panel with its count-ups, and the next, replay and skip actions.
#include <algorithm>

#include "board/complete_rules.h"
#include "board/board_math.h"
#include "board/image_loader.h"
#include "board/level_ui.h"
#include "board/piece_image_loader.h"
#include "board/piece_mover_drag_script.h"
#include "board/time_manager.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "services/ads_controller.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

using namespace levelui;

namespace {

// The bar's fill is its slider's fill, drawn by the engine.
void setFill(Element* bar, Color c) {
  if (bar && bar->slider) bar->slider->fillColor = c;
}

// The tail of next picture and replay: the board comes back for the given picture, or the card that
// says why there is none.
void restartBoard(PieceImageLoader& piece, const TexturePtr& picture, const std::string& why) {
  Engine& e = piece.engine();
  show(piece.WellDone, false);
  // A flash still pending from a missed drop would otherwise start on the new board.
  if (Element* panel = e.tryFind("MoverPanel"))
    if (auto* mover = panel->getComponent<PieceMoverDragScript>()) mover->StopCoroutines();
  if (piece.WellDone) {
    // Parks the hidden panel to the left, which gives wellDoneContinuation a distance to slide it
    // back to the middle.
    piece.WellDone->setPosition({-5, 0, 0});
    piece.WellDone->playState("FadeAnim");
  }
  show(piece.rig.interface, true);
  if (!piece.imageLoader) return;
  // Without a picture the loader gets no background at all; the card shows the reason, or a
  // general sentence when none was given.
  if (!picture) {
    piece.imageLoader->ShowNothingToPlay(why.empty() ? "The picture is not on this device." : why);
    return;
  }
  piece.imageLoader->SetBackgroundImage(picture);
}

}  // namespace

void PieceImageLoader::findFlowElements() {
  imageLoader = engine().findComponent<ImageLoader>();
  findElements({{&WellDone, "WellDone"}, {&WellDoneMask, "WellDoneMask"}, {&DailyWindow, "DailyWindow"},
                {&BonusWindow, "BonusWindow"},
                {&bonusText, "bonusText"}, {&bonusSkipText, "bonusSkipText"}, {&coinsCountText, "coinsCountText"},
                {&fastPlayProgressBar, "fastPlayProgressBar"}, {&interfaceTotalScore, "interfaceTotalScore"},
                {&totalTimeText, "totalTimeText"}, {&bestLevelText, "bestLevelText"}, {&PauseWindow, "PauseWindow"},
                {&MaskChooseWindow, "MaskChooseWindow"}, {&newLegendaryWindow, "newLegendaryWindow"},
                {&newLegendaryPanel, "newLegendaryPanel"}, {&newLegendaryImage, "newLegendaryImage"},
                {&AllUnlockedLabel, "AllUnlockedLabel"}, {&newMaskWindow, "newMaskWindow"},
                {&newMaskImage, "newMaskImage"}, {&favoriteButtonDarken, "favoriteButtonDarken"},
                {&favoriteButtonBack, "favoriteButtonBack"}, {&favoriteText, "favoriteText"},
                {&interfaceAddToFavorite, "interfaceAddToFavorite"},
                {&interfaceAddedToFavorite, "interfaceAddedToFavorite"}});
  // Only where a screen builds it: the notification prompt is a phone's, so this build has none.
  ConfirmPushWindow = engine().tryFind("ConfirmPushWindow");
}

// Registers under className(), the same name ShowRewardedVideo sends with its request, so the two
// have to stay equal.
void PieceImageLoader::registerForAdverts() {
  takeAdvertReports(engine(), className(), &PieceImageLoader::RewardedAdEarnedAndFinished,
                    &PieceImageLoader::RewardedAdDismissed);
}

// Runs the score climb to its end, including a legendary window if one opens, before the bar fades
// from gold to white and disappears. adCounter then decides between going straight on and stopping
// at the bonus window.
Sequence PieceImageLoader::fastContinuation() {
  co_await wait(0.5);
  Element* bar = fastPlayProgressBar;
  const Color gold = Color::hex("#EFCA5C");
  setFill(bar, gold);
  co_await scoreUpdate(true);
  if (bar) co_await fade(0, 1, 0.2f, [bar, gold](float t) { setFill(bar, lerp(gold, Color{1, 1, 1, 1}, t)); });
  show(fastPlayProgressBar, false);
  show(interfaceTotalScore, false);
  StaticFields::adCounter += 1;
  if (StaticFields::adCounter < kLevelsPerBonus) {
    // HandleSetNewImage stops the controller's sequences, so work that still has to happen must
    // come before this call.
    HandleSetNewImage();
    co_return;
  }
  StaticFields::adCounter = 0;
  openBonusWindow();
  co_await until([this] { return !isBonusWindowVisible; });
  HandleSetNewImage();
}

void PieceImageLoader::openBonusWindow() {
  setText(bonusSkipText, "SKIP");
  setText(bonusText, "+" + std::to_string(currentBonusSum));
  // Shows the stored coins as they are; opening the window pays nothing out.
  setText(coinsCountText, FormatTotalScore(Prefs(engine().store()).getInt(keys::coinsCount, 0)));
  isBonusWindowVisible = true;
  if (BonusWindow) {
    BonusWindow->setTrigger("GoIdle");
    BonusWindow->setActive(true);
    BonusWindow->setTrigger("SpreadBonusWindow");
  }
}

void PieceImageLoader::ShowRewardedVideo() {
  Engine& e = engine();
  // Once a reward is noted, another press gets only the refusal vibration, so the same bonus is
  // not raised twice.
  if (userEarnedReward) {
    vibrateRefusal(e);
    return;
  }
  vibrateLight(e);
  auto* ads = AdsController::find(e);
  // Stays false when there is no adverts controller or when it declines to show an advert.
  adShowing = ads && ads->ShowRewarded(false, className());
}

void PieceImageLoader::RewardedAdDismissed() { startSequence(bonusWindowAfterAd()); }

// Pays the top-up only if the reward was reported before the advert closed; a dismissed advert
// without a reward leaves the coins and both texts alone.
Sequence PieceImageLoader::bonusWindowAfterAd() {
  if (userEarnedReward) {
    setText(bonusText, "+" + std::to_string(tripledBonus(currentBonusSum)));
    Prefs prefs(engine().store());
    long long coins = prefs.getInt(keys::coinsCount, 0) + bonusTopUp(currentBonusSum);
    // Added up in long long and capped so that the total fits an int: 1,999,999,990 coins plus a
    // top-up of 40 are stored as 2,000,000,000.
    int stored = static_cast<int>(std::min<long long>(coins, 2'000'000'000));
    prefs.setInt(keys::coinsCount, stored);
    prefs.save();
    setText(coinsCountText, std::to_string(stored));
    setText(bonusSkipText, "CONTINUE");
  }
  adShowing = false;
  co_await nextFrame();
}

void PieceImageLoader::SkipBonusPress() {
  currentBonusSum = 0;
  show(BonusWindow, false);
  // Releases fastContinuation, which is suspended on this flag and then asks for the next picture.
  isBonusWindowVisible = false;
}

// Settles the panel first and then lets the numbers climb. The score, time and best level are
// worked out before the slide, so the animations only display values that are already fixed.
Sequence PieceImageLoader::wellDoneContinuation() {
  // A completed daily pack ends here with its own window: the well-done panel, the score update
  // and the release of canGoNext below are all passed over.
  if (StaticFields::currentPackProgress >= StaticFields::currentPackLength &&
      InitialLoaderStatics::currentPack == "dailypack") {
    StaticFields::isAddDailyToRandom = true;
    show(DailyWindow, true);
    co_return;
  }
  show(WellDone, true);
  if (WellDoneMask && StaticFields::CurrentMask) WellDoneMask->setSprite(StaticFields::CurrentMask->poster);
  gameOn = false;
  int score = 0;
  // std::stoi throws on text that does not start with a number and on one too large for int; such
  // a level counts as 0 and the panel still opens.
  try {
    score = std::stoi(GetScoreValue());
  } catch (...) {
    score = 0;
  }
  if (timeManager) timer = timeManager->GetTime();
  totalTime += timer;
  setText(totalTimeText, wellDoneTime(totalTime));
  if (bestLevel < static_cast<float>(score)) {
    bestLevel = static_cast<float>(score);
    setText(bestLevelText, std::to_string(score));
  }
  if (Element* w = WellDone) {
    // Half a second onto the middle of the screen, from wherever it stands each frame.
    Sequence settle = fade(0, 1, 0.5f, [w](float u) {
      // Each frame covers the share u of the distance that is left, not of the whole way. From x =
      // -5, a frame at u = 0.2 gives -4, the next at u = 0.4 gives -2.4, and u = 1 lands exactly
      // on 0.
      Vec3 p = w->position();
      w->setPosition(p + (Vec3{0, 0, 0} - p) * u);
    }, {.fromThisFrame = true});
    co_await settle;
  }
  // These four run side by side and are not awaited, so canGoNext is set while the labels still
  // climb and a press on next can cut them short.
  startSequence(shapeProgressUpdate());
  startSequence(scoreUpdate(false));
  startSequence(countUp(scoreText, score, 0, 1));
  startSequence(timeCountUp(timerText, timer, 0, 1));
  canGoNext = true;
}

Sequence PieceImageLoader::countUp(Element* label, int target, int start, float durationSec) {
  const float pause = countUpPause(durationSec, target, start);
  int value = start;
  while (value < target) {
    value = countUpStep(value, target);
    setText(label, std::to_string(value));
    co_await wait(pause);
  }
  // Also covers a target at or below the start, where the loop never runs and the label would keep
  // its old text.
  setText(label, std::to_string(target));
  // Comes after the last label write, so the high score is looked at only when the count has
  // finished.
  CheckHighscore();
}

Sequence PieceImageLoader::timeCountUp(Element* label, float target, float start, float durationSec) {
  const float pause = timeCountUpPause(durationSec, target, start);
  float value = start;
  while (value < target) {
    value = timeCountUpStep(value, target);
    setText(label, wellDoneTime(value));
    co_await wait(pause);
  }
  setText(label, wellDoneTime(target));
}

// Ignored unless canSkip is set and the level is either in play or released by canGoNext.
// Everything tied to the old level is stopped and cleared before the loader is asked for the next
// picture.
void PieceImageLoader::HandleSetNewImage() {
  if (!((gameOn || canGoNext) && canSkip)) return;
  Engine& e = engine();
  vibrateLight(e);
  stopAllSequences();
  // Drops only pictures still waiting to be shown; their unlock is already in the stored count.
  unlockedLegendaries.clear();
  if (timeManager) timeManager->ResetTimer();
  // A finished pack with a title starts over: at 20 of 20 the progress returns to 0, and the
  // summed time and best level go with it. Without a title these values carry on.
  if (StaticFields::currentPackProgress >= StaticFields::currentPackLength && !StaticFields::currentPackTitle.empty()) {
    StaticFields::currentPackProgress = 0;
    totalTime = 0;
    bestLevel = 0;
  }
  std::string why;
  TexturePtr next = imageLoader && imageLoader->getNextTexture ? imageLoader->getNextTexture(&why) : nullptr;
  restartBoard(*this, next, why);
}

void PieceImageLoader::OnPressNext() {
  vibrateLight(engine());
  startSequence(nextAfterFrame());
}

// Lets the frame of the press end before the board changes.
Sequence PieceImageLoader::nextAfterFrame() {
  co_await nextFrame();
  HandleSetNewImage();
}

// Unlike the next picture, a replay keeps the pack's progress, its summed time and its best level.
// It is also open from the pause window, even while canGoNext is false.
void PieceImageLoader::HandleReplay() {
  const bool paused = isShown(PauseWindow);
  if (!canGoNext && !paused) return;
  Engine& e = engine();
  // The pause holds the game clock, so it has to end before the board starts again.
  if (paused) rig.resume(e, PauseWindow);
  vibrateLight(e);
  if (timeManager) timeManager->ResetTimer();
  std::string why;
  TexturePtr again = imageLoader && imageLoader->getCurrentTexture ? imageLoader->getCurrentTexture(&why) : nullptr;
  // Count-ups still running would write into the level that starts now.
  stopAllSequences();
  restartBoard(*this, again, why);
}

}  // namespace qm
