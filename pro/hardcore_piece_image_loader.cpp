// HardcorePieceImageLoader: per turn entering → waiting → placing; the level ends once, whichever of
// the countdown, the tenth placement or the cross window comes first.
#include "pro/hardcore_piece_image_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "board/board_math.h"
#include "board/piece_mover_drag_script.h"
#include "board/score_text_prefab_handler.h"
#include "feedback/audio_handler.h"
#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "pro/bonuses_handler.h"
#include "pro/hardcore_image_loader.h"
#include "pro/hardcore_level_completed.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_level_list.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// Drives a pro level from the opening countdown to the results and the new-level window.
// SetPieceImage starts a turn by cutting a random piece, and MovePuzzleInitial brings it in,
// starts the timer and hands it to the mover. Drops come back through CheckIsRight; a hit runs
// success, which asks the image loader for another picture or calls TimeEnded to store the outcome
// and show the results. The flags isTimeEnded, isSolved and isMovingPuzzle keep these steps apart.
// truePosition is in screen coordinates and goes through toWorld wherever elements are placed or
// compared.
constexpr const char* kScene = kHardcoreGameplayScreen.name;

Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

void HardcorePieceImageLoader::awake() {
  Engine& e = engine();
  // The shared drag behaviour asks this controller about every drop.
  rig.bind(e, [this](Vec3 p) { return CheckIsRight(p); });
  requireHandles({{ui.PauseWindow, "PauseWindow"}, {ui.CrossWindow, "CrossWindow"}, {ui.PieceCanvas, "PieceCanvas"},
                  {ui.countdownText, "CountdownText"}, {ui.timerText, "TimerText"}, {ui.currentTurnLabel, "CurrentTurnLabel"},
                  {ui.LevelCompletedWindow, "LevelCompletedWindow"}, {ui.LevelCompletedContent, "LevelCompletedContent"},
                  {ui.TimeUpText, "TimeUpText"}, {ui.Turn10Window, "Turn10Window"},
                  {ui.NewHardcoreUnlockedWindow, "NewHardcoreUnlockedWindow"}, {ui.newHardcoreImage, "NewHardcoreImage"}});
  // Code that uses this pointer checks it for null and then counts the turn as 1.
  imageLoader = e.componentOn<HardcoreImageLoader>("HardcoreImageLoader");
}

Json HardcorePieceImageLoader::inspect() const {
  return Json{{"truePosition", vec(truePosition)},
              {"score", score},
              {"isSolved", isSolved},
              {"isTimeEnded", isTimeEnded},
              {"bonusTaken", bonusTaken},
              {"isMovingPuzzle", isMovingPuzzle},
              {"isFirstPieceLaunched", isFirstPieceLaunched},
              {"currentPieceX", currentPieceX},
              {"currentPieceY", currentPieceY},
              {"imageWidth", imageWidth},
              {"imageHeight", imageHeight},
              {"canvasScale", canvasScale},
              {"PieceMaskFinalPos", vec(PieceMaskFinalPos)},
              {"lastPoints", lastPoints_},
              {"nextLevelNumber", nextLevelNumber},
              {"isNextLootbox", isNextLootbox},
              {"isNewHardcoreUnlockedActive", isNewHardcoreUnlockedActive},
              {"newLevelPicture", newLevelPicture_}};
}

HardcoreTimerHandler* HardcorePieceImageLoader::timer() const { return engine().findComponent<HardcoreTimerHandler>(); }

Element* HardcorePieceImageLoader::radarArrow() const { return element().child(0); }

// Depth is forced to 0 so that converted points lie in one plane and only x and y matter.
Vec3 HardcorePieceImageLoader::toWorld(Vec3 screen) const {
  Vec3 w = engine().screenToWorld(screen);
  w.z = 0;
  return w;
}

void HardcorePieceImageLoader::setPieceOpacities(float mask, float others) {
  const PieceParts& p = rig.parts;
  LevelRig::setOpacity({p.piece}, mask);
  LevelRig::setOpacity({p.shadow, p.rim, p.flash}, others);
}

void HardcorePieceImageLoader::removeBonuses() {
  if (auto* b = engine().findComponent<BonusesHandler>()) b->RemoveAllBonuses();
}

// Starts a turn. State from the turn before, such as the solved flag, opacities and bonuses, is
// reset before the new piece is cut.
void HardcorePieceImageLoader::SetPieceImage(const TexturePtr& texture, float textureMarginX, float textureMarginY,
                                             float width, float height, float scaleArg, bool fullHeightArg, float,
                                             float) {
  Engine& e = engine();
  const int W = e.screenWidth(), H = e.screenHeight();
  setOpacity(ui.PieceCanvas, 1);
  isSolved = false;
  startSequence(rig.startLevel(e));
  setPieceOpacities(0.9f, 1);
  removeBonuses();
  basic1Texture = texture;
  imageWidth = width;
  imageHeight = height;
  scale = scaleArg;
  fullHeight = fullHeightArg;
  canvasScale = scaleArg;
  // Without a piece element the size is zero by zero, so the layout still gets defined numbers.
  Vec2 piece = rig.parts.piece ? rig.parts.piece->size() : Vec2{};
  ProCutLayout l = proCutLayout(W, H, canvasScale, imageWidth, imageHeight, piece.x, piece.y);
  if (l.fitted) logLine("pro: the picture is small for this screen; the piece is cut from anywhere in it");
  Random& rnd = e.random();
  // One random draw feeds both the home position and the cut, so the piece shows the very part of
  // the picture it must be dropped on. It is also kept in currentPieceX and currentPieceY for
  // ExpandPuzzle to cut again.
  float pieceX = rnd.range(l.x.lo, l.x.hi);
  float pieceY = rnd.range(l.y.lo, l.y.hi);
  currentPieceX = pieceX;
  currentPieceY = pieceY;
  truePosition = proTruePosition(pieceX, pieceY, l, W, H);
  float fw = static_cast<float>(W), fh = static_cast<float>(H);
  // On a screen 1000 high the piece starts at 1200, outside the screen, and comes to rest at 800,
  // centred across the width.
  startSequence(MovePuzzleInitial(fw * 0.5f, fh - fh / 5, fh / 5 + fh));
  showCut(texture, {pieceX + textureMarginX, pieceY + textureMarginY, l.pw * l.e, l.ph * l.e});
  if (auto* m = mover()) m->startFlashing();
  // MovePuzzleInitial reads this flag only after a wait, so clearing it after the sequence has
  // started is still in time.
  bonusTaken = false;
}

// Each word grows for 0.4 s and holds for 0.4 s, so the four take about 3.2 s. The timer text is
// hidden meanwhile.
Sequence HardcorePieceImageLoader::openingCountdown() {
  show(ui.timerText, false);
  show(ui.countdownText, true);
  for (const char* word : {"3", "2", "1", "GO!"}) {
    if (ui.countdownText) {
      ui.countdownText->setText(word);
      // Back to half size, or the new word would first appear at the full size the last one ended
      // on.
      ui.countdownText->setLocalScale(0.5f);
    }
    Element* text = ui.countdownText;
    Sequence grow = fade(0.5f, 1, 0.4f, [text](float s) {
      if (text) text->setLocalScale(s);
    });
    co_await grow;
    co_await wait(0.4);
  }
  show(ui.countdownText, false);
  show(ui.timerText, true);
}

Sequence HardcorePieceImageLoader::MovePuzzleInitial(float puzzleX, float puzzleY, float initialPuzzleY) {
  if (isTimeEnded) co_return;
  // The countdown belongs to the first turn only; later turns go straight to the glide.
  if (!isFirstPieceLaunched) {
    isFirstPieceLaunched = true;
    co_await openingCountdown();
  }
  beginGlideIn(toWorld({puzzleX, initialPuzzleY, 0}), toWorld({puzzleX, puzzleY, 0}));
  co_await wait(0.2);
  // The rim is the element that pops here.
  if (rig.parts.rim) rig.parts.rim->playState("MaskPopBackExtend");
  // The level may have ended during the wait; then no bonus may appear and the timer must not
  // start.
  if (isTimeEnded) co_return;
  if (!bonusTaken)
    if (auto* b = engine().findComponent<BonusesHandler>())
      b->TrySpawnBonus(rig.parts.piece ? rig.parts.piece->screenRect() : Rect{});
  // update() moves the piece through stepGlideIn while this sequence waits. The timer starts after
  // the glide, so the player is not charged for it, and only then does the mover get the piece.
  co_await until([this] { return !isMovingPuzzle; });
  if (auto* t = timer()) t->StartTimer();
  handPieceToMover();
}

void HardcorePieceImageLoader::update() {
  Element* pieceMask = rig.parts.piece;
  stepGlideIn(kGlideSmoothSec);
  if (!pieceMask) return;
  Vec3 piece = pieceMask->position();
  // Worked out again on each update, because the home position is stored in screen coordinates.
  Vec3 home = toWorld(truePosition);
  Element* arrow = radarArrow();
  if (isShown(arrow)) arrow->setRotation(GetAngle(piece, home));
  // The pause window hides the piece as the cross window does; the hint must not bring it back.
  if (!isMovingPuzzle && !isTimeEnded && !isSolved && !shown(ui.CrossWindow) && !shown(ui.PauseWindow)) {
    // The piece's opacity hints at how near it is to home, measured in world units across x and y.
    // The conditions above matter because this line would overwrite the opacity that other steps
    // set, such as the zeros from TimeEnded.
    float d = length(Vec2{piece.x - home.x, piece.y - home.y});
    pieceMask->setOpacity(nearnessOpacity(d));
  }
}

// Judges a drop in screen coordinates, with a tolerance that depends on the canvas scale and
// screen width. A drop after the end of the level never counts, however close it is.
bool HardcorePieceImageLoader::CheckIsRight(Vec3 mousePos) {
  Engine& e = engine();
  float tol = successTolerance(canvasScale, e.screenWidth());
  if (isTimeEnded || !isWithinTolerance(mousePos, truePosition, tol)) return false;
  startSequence(success(toWorld(truePosition), toWorld(mousePos)));
  // Stops update() from changing the piece's opacity during the success steps; SetPieceImage
  // clears it for the next turn.
  isSolved = true;
  return true;
}

// Plays out a correct drop: the piece glides home, the points are shown and added, and the next
// turn or the end of the level follows.
Sequence HardcorePieceImageLoader::success(Vec3 successPosition, Vec3 mousePosition) {
  Engine& e = engine();
  HardcoreTimerHandler* t = timer();
  // The clock stops before the glide, since the points below depend on the time passed.
  if (t) t->StopTimer();
  AudioHandler* audio = audioOf(e);
  if (audio) audio->stopArcadeClockSound(1);
  bonusTaken = false;
  // The radar may be halfway through its fade, so it is hidden and put back to full opacity for
  // its next use.
  if (Element* arrow = radarArrow(); isShown(arrow)) {
    arrow->setActive(false);
    arrow->setOpacity(1);
  }
  vibratePop(e);
  PlayHitSound();
  const int turn = imageLoader ? imageLoader->currentImagesSolvesNumber : 1;
  rig.stopBacking();

  Element* background = rig.background;
  // The background may be off the origin, so its position is added to make the piece land on the
  // picture where it is now.
  Vec3 target = successPosition + (background ? background->position() : Vec3{});
  target.z = 0;
  Sequence glideHome = rig.glideHome(mousePosition, target, 0.1f, {.fromThisFrame = true});
  co_await glideHome;
  // The shadow goes too: left alone on the picture it reads as a dark blot.
  rig.hidePiece();
  if (background) background->setTrigger("PopAnimTrigger");
  rig.firework(element().parent());

  float passed = t ? t->GetPassedTime() : 0;
  int points = turnPoints(passed);
  lastPoints_ = points;

  if (Element* made = rig.copyAtPiece(rig.scoreTextPrefab, "ScoreText", nullptr)) {
    Element& popup = *made;
    auto& handler = popup.addComponent<ScoreTextPrefabHandler>();
    if (Element* praise = popup.child(0)) praise->setText(praiseWord(e.random()));
    handler.ShowOrHideCoins(true);
    if (Element* group = popup.child(1)) {
      group->setActive(true);
      setText(group->child(0), "+" + std::to_string(points));
    }
    // Starts at nothing so that scorePopup can grow it. The pointer is kept because a stopped
    // sequence can no longer destroy its own popup.
    popup.setLocalScale(0.f);
    scorePopup_ = &popup;
    startSequence(scorePopup(&popup));
  }

  if (rig.parts.flash) rig.parts.flash->playState("FlashAnim");
  score += points;

  co_await wait(kNextTurnDelaySec);
  // The turn numbered kProTurns ends the level as completed; earlier ones load another picture.
  // Both calls stop all sequences, this one included, so no work may be added after them.
  if (turn >= kProTurns)
    TimeEnded(false, true);
  else
    HandleSetNewImage();
}

// The points grow to twice their size over a second and fade out over half a second from 0.55 s on;
// the popup goes when the fade is done.
Sequence HardcorePieceImageLoader::scorePopup(Element* popup) {
  co_await popAndFade(*popup, 2, 1, 0.55f, 0.5f);
  // Cleared before the element goes, so that HandleSetNewImage and TimeEnded do not destroy it a
  // second time. The comparison leaves a newer popup's pointer alone.
  if (scorePopup_ == popup) scorePopup_ = nullptr;
  popup->destroy();
}

// Ends the old turn completely before asking for a new picture. The popup is destroyed by hand
// because the sequence that would have removed it has just been stopped.
void HardcorePieceImageLoader::HandleSetNewImage() {
  Engine& e = engine();
  vibrateLight(e);
  if (auto* m = mover()) m->StopCoroutines();
  stopAllSequences();
  if (scorePopup_) {
    scorePopup_->destroy();
    scorePopup_ = nullptr;
  }
  // Must come last: sequences started for the new turn would be killed by the stop above.
  if (imageLoader) imageLoader->SetNewImage();
}

void HardcorePieceImageLoader::ExpandPuzzle() {
  bonusTaken = true;
  Element* pieceMask = rig.parts.piece;
  if (!pieceMask) return;
  // The old size is kept because the new cut is worked out from it. A piece of 100 by 100 becomes
  // 120 by 120.
  Vec2 ab = pieceMask->size();
  Vec2 bigger{1.2f * ab.x, 1.2f * ab.y};
  for (Element* el : {pieceMask, rig.parts.shadow, rig.parts.rim})
    if (el) el->setSize(bigger);
  element().setSize(bigger);
  Engine& e = engine();
  float H = static_cast<float>(e.screenHeight());
  // Converts screen lengths to texture pixels, with the picture standing 5% taller than the
  // screen: a height of 2100 on a screen 1000 high gives 2.
  float eTex = imageHeight / (H + 0.05f * H);
  Rect cut = expandedCut(currentPieceX, currentPieceY, ab.x, ab.y, eTex, canvasScale);
  if (basic1Texture) element().setSprite(Sprite::cut(basic1Texture, cut, 100));
  announceBonus(kExpandMessage);
}

// Bonus news shows on the turn label, pulsing.
void HardcorePieceImageLoader::announceBonus(const char* message) {
  // The news replaces the turn text on the label, so the turn is not readable there meanwhile.
  if (!ui.currentTurnLabel) return;
  ui.currentTurnLabel->setText(message);
  addFading(*ui.currentTurnLabel);
}

// The arrow stays for a second and fades over half a second. Opacity returns to 1 once it is
// hidden, ready for the next radar. The caller makes sure the arrow exists.
Sequence HardcorePieceImageLoader::radarFade() {
  Element* arrow = radarArrow();
  co_await wait(1);
  co_await fadeOpacity(*arrow, 1, 0, 0.5f);
  arrow->setActive(false);
  arrow->setOpacity(1);
}

void HardcorePieceImageLoader::ActivateRadar() {
  if (Element* arrow = radarArrow()) {
    arrow->setOpacity(1);
    arrow->setActive(true);
    // Aimed at once, so the arrow does not show an old direction until the next update().
    if (rig.parts.piece) arrow->setRotation(GetAngle(rig.parts.piece->position(), toWorld(truePosition)));
    startSequence(radarFade());
  }
  announceBonus(kRadarMessage);
}

// Closes the level in a fixed order: stop the turn, hide the piece, compare with the stored
// records, write the new ones, then show the results. isLevelCompleted is true only when the last
// turn was placed.
void HardcorePieceImageLoader::TimeEnded(bool, bool isLevelCompleted) {
  // The end is final: a second call must not stop the results that the first one started.
  if (isTimeEnded) return;
  stopAllSequences();
  if (scorePopup_) {
    scorePopup_->destroy();
    scorePopup_ = nullptr;
  }
  isTimeEnded = true;
  removeBonuses();
  Engine& e = engine();
  Prefs prefs(e.store());
  const int N = StaticFields::currentHardcoreLevel;
  const bool lootbox = StaticFields::isHardcoreLootboxLevel;
  const std::string bestKey = lootbox ? keys::lootboxHighscoreLevel(N) : keys::hardcoreHighscoreLevel(N);
  const std::string starsKey = lootbox ? keys::lootboxStarsCountLevel(N) : keys::hardcoreStarsCountLevel(N);

  vibrateRefusal(e);
  setPieceOpacities(0, 0);
  if (auto* m = mover()) m->TimeEnded();
  HardcoreTimerHandler* t = timer();
  if (t) t->element().setOpacity(0);

  LevelEndInput in;
  in.score = score;
  in.turn = imageLoader ? imageLoader->currentImagesSolvesNumber : 1;
  in.completed = isLevelCompleted;
  in.totalTimeSec = t ? t->totalTime : 0;
  // The old records must be read before anything is written, since levelEnd compares this run with
  // them.
  in.storedBest = prefs.getInt(bestKey, 0);
  in.storedStars = prefs.getInt(starsKey, 0);
  LevelEndResult r = levelEnd(in);

  if (r.storeBest) prefs.setInt(bestKey, r.best);
  // The saved turn, score and timer value are for resuming; with them gone, the finished level
  // starts from the beginning next time.
  for (int k = 0; k < (lootbox ? 2 : 1); ++k) {
    bool asLootbox = k == 1;
    prefs.deleteKey(asLootbox ? keys::lootboxLevelCurrentTurn(N) : keys::hardcoreLevelCurrentTurn(N));
    prefs.deleteKey(asLootbox ? keys::lootboxLevelCurrentScore(N) : keys::hardcoreLevelCurrentScore(N));
    prefs.deleteKey(asLootbox ? keys::lootboxLevelCurrentTimerValue(N) : keys::hardcoreLevelCurrentTimerValue(N));
  }
  // Coins add to a running total, while the best score is replaced only when levelEnd says so.
  prefs.setInt(keys::coinsCount, prefs.getInt(keys::coinsCount, 0) + r.coins);

  auto* results = e.findComponent<HardcoreLevelCompleted>();
  if (results) {
    setText(results->resultText, std::to_string(r.turnsShown));
    setText(results->scoreText, FormatTotalScore(score));
    setText(results->coinsText, FormatTotalScore(r.coins));
    setText(results->highscoreText, FormatTotalScore(r.best));
    setText(results->totalTimeText, wholeText(in.totalTimeSec) + "'");
  }
  if (auto* events = EventLogger::find(e)) {
    events->LogProTurnsAndStarsCount(in.turn, r.stars, score);
    int picked = 0;
    if (auto* b = e.findComponent<BonusesHandler>()) picked = b->pickedBonusesCount;
    events->LogProBonuses(picked);
  }
  // The window is set up before this level's first three stars raise the passed count.
  if (results) results->SetupFields(r.stars);
  if (r.storeStars) {
    prefs.setInt(starsKey, r.stars);
    if (r.raiseCompletedLevels) prefs.setInt(keys::completedLevelsCount, prefs.getInt(keys::completedLevelsCount, 0) + 1);
  }
  prefs.save();
  // Started last, because the stop at the top of this method would have ended it.
  startSequence(ShowLevelResults(in.totalTimeSec, r.turnsShown, false, isLevelCompleted));
}

// Shows either the time-up text or the tenth-turn window, then fades in the results. A missing
// element skips its whole step, waits included, so the results still come.
Sequence HardcorePieceImageLoader::ShowLevelResults(float time, int turnsCount, bool, bool isLevelCompleted) {
  Engine& e = engine();
  show(ui.LevelCompletedWindow, true);
  if (AudioHandler* a = audioOf(e)) {
    a->StopHardcoreMusic();
    a->stopArcadeClockSound(1);
    a->PlayTimeOutSound();
  }
  co_await wait(0.2);
  if (!isLevelCompleted) {
    if (ui.TimeUpText) {
      ui.TimeUpText->setOpacity(1);
      ui.TimeUpText->setActive(true);
      co_await wait(1.5);
      co_await fadeOpacity(*ui.TimeUpText, 1, 0, 0.4f);
      ui.TimeUpText->setActive(false);
    }
  } else if (ui.Turn10Window) {
    ui.Turn10Window->setOpacity(0);
    if (AudioHandler* a = audioOf(e)) a->PlayLevelupSound();
    ui.Turn10Window->setActive(true);
    co_await fadeOpacity(*ui.Turn10Window, 0, 1, 0.1f);
    ui.Turn10Window->playState("Turn10Windowanim");
    co_await wait(1.42);
    co_await fadeOpacity(*ui.Turn10Window, 1, 0, 0.1f);
    ui.Turn10Window->setActive(false);
  }
  if (ui.LevelCompletedContent) {
    // Made transparent before it is switched on, so it cannot flash at full strength before the
    // fade.
    ui.LevelCompletedContent->setOpacity(0);
    ui.LevelCompletedContent->setActive(true);
    if (AudioHandler* a = audioOf(e)) a->playTimeOutMusic(1);
    co_await fadeOpacity(*ui.LevelCompletedContent, 0, 1, 0.4f);
  }
  // The stars wait for the fade-in to finish, so the player sees the slider fill from empty.
  if (auto* results = e.findComponent<HardcoreLevelCompleted>()) results->StartShowingStars(time, turnsCount);
}

void HardcorePieceImageLoader::OnPausePress() {
  Engine& e = engine();
  tapFeedback(e);
  rig.pause(e, ui.PauseWindow);
}

void HardcorePieceImageLoader::OnResumePress() {
  Engine& e = engine();
  setPieceOpacities(0.9f, 1);
  tapFeedback(e);
  rig.resume(e, ui.PauseWindow);
}

// Freezes play with a time scale of 0 and hides the piece and interface, so the picture cannot be
// studied while the clock stands still.
void HardcorePieceImageLoader::OnCrossPause() {
  Engine& e = engine();
  tapFeedback(e);
  setOpacity(ui.PieceCanvas, 0);
  show(ui.CrossWindow, true);
  setPieceOpacities(0, 0);
  show(rig.interface, false);
  e.setTimeScale(0);
}

// After an advert the level is closed without going through TimeEnded, so no score or coins are
// stored and the piece stays hidden. Otherwise play goes on with the piece visible again. The time
// scale returns to 1 either way.
void HardcorePieceImageLoader::OnCrossResume(bool afterAd) {
  Engine& e = engine();
  show(rig.interface, true);
  if (afterAd) {
    // The level is over: nothing of it may run on once the time scale is back at 1 (a success under
    // way would start a turn behind the new-level window).
    isTimeEnded = true;
    stopAllSequences();
    removeBonuses();
    if (auto* t = timer()) t->StopTimer();
    if (auto* a = audioOf(e)) a->stopArcadeClockSound(1);
    if (auto* m = mover()) m->TimeEnded();
  } else {
    setPieceOpacities(0.9f, 1);
    setOpacity(ui.PieceCanvas, 1);
  }
  e.setTimeScale(1);
  tapAndShow(e, ui.CrossWindow, false);
}

void HardcorePieceImageLoader::OnCrossPress() {
  Engine& e = engine();
  tapFeedback(e);
  // The results only advance with the time scale at 1, and the window must not stay over them.
  show(ui.CrossWindow, false);
  e.setTimeScale(1);
  // Giving up counts as an end without completion: records and coins are still worked out, and the
  // time-up text is shown.
  TimeEnded(false, false);
}

// Shows the window for a level just unlocked by an advert. The number and loot box flag are kept
// for OnNextPress, while the file name is used to find the picture.
void HardcorePieceImageLoader::HardcoreUnlocked(const std::string& levelFilename, int levelNumber, bool isLootbox) {
  Engine& e = engine();
  show(ui.LevelCompletedWindow, false);
  isNextLootbox = isLootbox;
  nextLevelNumber = levelNumber;
  isNewHardcoreUnlockedActive = true;
  ProListEntry entry = parseProListEntry(levelFilename);
  ProLevelFile file = proLevelPicture(entry.number, entry.isLootbox, false);
  std::string path = locateProLevelFile(file, e.assets(), e.appData());
  TexturePtr picture;
  // The path may point into the package or the app's own data, and each has its own loader.
  if (!path.empty()) picture = file.inPackage() ? e.images().asset(path) : e.images().appData(path);
  if (!picture) {
    logLine("new pro level: picture \"" + file.fileName + "\" not found; the window shows an empty frame");
    // A single transparent pixel stands in, so the crop and sprite below work without a null
    // check.
    picture = std::make_shared<Texture>();
    picture->width = picture->height = 1;
    picture->rgba = {255, 255, 255, 0};
    picture->name = "blank";
  }
  newLevelPicture_ = path.empty() ? std::string() : file.fileName;
  if (ui.newHardcoreImage) {
    Vec2 size = ui.newHardcoreImage->size();
    // Height over width of the frame: 400 wide by 600 high gives 1.5. A frame without width counts
    // as square.
    Crop c = cropToAspect(size.x > 0 ? size.y / size.x : 1, static_cast<float>(picture->width),
                          static_cast<float>(picture->height));
    ui.newHardcoreImage->setSprite(Sprite::cut(picture, {0, 0, c.width, c.height}, 100));
  }
  if (ui.NewHardcoreUnlockedWindow) {
    ui.NewHardcoreUnlockedWindow->setOpacity(0);
    ui.NewHardcoreUnlockedWindow->setActive(true);
  }
  show(rig.interface, false);
  startSequence(showNewLevelWindow());
}

// Expects HardcoreUnlocked to have switched the window on at opacity 0, and only fades it in.
Sequence HardcorePieceImageLoader::showNewLevelWindow() {
  if (!ui.NewHardcoreUnlockedWindow) co_return;
  co_await fadeOpacity(*ui.NewHardcoreUnlockedWindow, 0, 1, 0.5f);
}

void HardcorePieceImageLoader::OnNextPress() {
  Engine& e = engine();
  vibrateLight(e);
  StaticFields::currentHardcoreLevel = nextLevelNumber;
  StaticFields::isHardcoreLootboxLevel = isNextLootbox;
  // The unlocked level is a level of the list, even when the test level led here.
  StaticFields::isHardcoreTestLevel = false;
  // The unlocked level was found at the index equal to the old position, so one step forward makes
  // the position match it: from 4 to 5 for list[4].
  StaticFields::imageNumberInList += 1;
  openScreen(e, kScene);
}

}  // namespace qm
