// AdventurePieceImageLoader: one adventure level from the glide in to the decision on what follows it.
#include "adventure/adventure_piece_image_loader.h"

#include <cmath>
#include <cstdio>

#include "adventure/adventure_image_loader.h"
#include "adventure/season_level_play.h"
#include "board/board_math.h"
#include "board/piece_mover_drag_script.h"
#include "board/time_manager.h"
#include "content/level_files.h"
#include "feedback/audio_handler.h"
#include "feedback/scene_loader.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"
#include "platform/texture.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Runs one adventure level and picks what follows it. SetPieceImage() cuts the piece, starts the
// glide in and the clocks, and the drag panel takes over when the glide ends. A drop or a skip
// goes through CheckIsRight(), which marks the level solved and starts success(); that sequence
// ends in HandleSetNewImage(), which leads to the next picture, the pro unlock window or a waiting
// window. isMovingPuzzle and isSolved tell the phases apart, while progress is kept in Prefs and
// StaticFields.
Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// The praise outlives the controller's sequences (HandleSetNewImage stops them all), so it carries
// its motion on itself and goes when it is done.
class CelebrationMotion : public Component {
 public:
  const char* className() const override { return "CelebrationMotion"; }
  void start() override { startSequence(run()); }

 private:
  // The word grows from nothing to twice its size over a second, and from 0.55 s on fades out over
  // half a second, after which it goes.
  Sequence run() {
    co_await popAndFade(element(), 2, 1, 0.55f, 0.5f);
    element().destroy();
  }
};

EventLogger* logger(Engine& e) { return EventLogger::find(e); }

}  // namespace

void AdventurePieceImageLoader::awake() {
  Engine& e = engine();
  // Drops come in through this callback with isSkip false, so they have to pass the tolerance
  // test.
  rig.bind(e, [this](Vec3 p) { return CheckIsRight(p, false); });
  requireHandles({{arrow, "ArrowHint"}, {PauseWindow, "PauseWindow"},
                  {NewHardcoreUnlockedWindow, "NewHardcoreUnlockedWindow"}, {newHardcoreImage, "newHardcoreImage"},
                  {NewHardcoreTitleImage, "NewHardcoreTitleImage"}, {NewHardcoreSubtitle, "NewHardcoreSubtitle"},
                  {newHardcoreCardEffect, "newHardcoreCardEffect"},
                  {newHardcoreImageEffect, "newHardcoreImageEffect"}, {CloudLoadingWindow, "CloudLoadingWindow"},
                  {thatsAllWindow, "thatsAllWindow"}, {whiteLabel, "whiteLabel"}});
  show(arrow, false);
}

Json AdventurePieceImageLoader::inspect() const {
  return Json{{"truePosition", vec(truePosition)},
              {"canvasScale", canvasScale},
              {"canSkip", canSkip},
              {"isSolved", isSolved},
              {"isMovingPuzzle", isMovingPuzzle},
              {"PieceMaskStartPos", vec(PieceMaskStartPos)},
              {"PieceMaskFinalPos", vec(PieceMaskFinalPos)},
              {"timerOn", timerOn},
              {"timerValue", timerValue},
              {"isNewHardcoreUnlockedActive", isNewHardcoreUnlockedActive},
              {"isPushWindowVisible", isPushWindowVisible},
              {"arrowShown", arrowShown_ && isShown(arrow)},
              {"arrowRunning", isRunning(arrowSequence)},
              {"paused", paused()},
              {"pieceOpacity", rig.parts.piece ? rig.parts.piece->opacity() : 0.f},
              {"newHardcoreLevel", shownProLevel_},
              {"newHardcoreTitle", shownTitle_}};
}

TimeManager* AdventurePieceImageLoader::stopwatch() const { return findTimeManager(engine()); }

bool AdventurePieceImageLoader::paused() const { return isShown(PauseWindow); }

// Gives the piece's place in screen pixels, the units of truePosition. Without a piece it returns
// truePosition itself, so a skip then starts and ends its glide at the same point.
Vec3 AdventurePieceImageLoader::pieceScreenPosition() const {
  if (!rig.parts.piece) return truePosition;
  Vec3 s = engine().worldToScreen(rig.parts.piece->position());
  return {s.x, s.y, 0};
}

void AdventurePieceImageLoader::setDressingOpacity(float piece, float others) {
  const PieceParts& p = rig.parts;
  LevelRig::setOpacity({p.piece, p.rim}, piece);  // the rim shows through a fading piece otherwise
  LevelRig::setOpacity({p.holder, p.shadow, p.flash}, others);
}

void AdventurePieceImageLoader::SetPieceImage(const TexturePtr& texture, float textureMarginX, float textureMarginY,
                                              float imageWidth, float imageHeight, float scale, bool /*fullHeight*/) {
  Engine& e = engine();
  const int W = e.screenWidth(), H = e.screenHeight();
  // Cleared before the rest, because CheckIsRight() reports success straight away while it is set,
  // and the arrow hint gives up.
  isSolved = false;
  startSequence(rig.startLevel(e, true));
  setDressingOpacity(0.9f, 1);
  canvasScale = scale;

  AdventurePieceLayout layout = adventurePieceLayout(W, H, scale, imageWidth, imageHeight);
  Random& rnd = e.random();
  float x = rnd.range(layout.cutX.lo, layout.cutX.hi);
  float y = rnd.range(layout.cutY.lo, layout.cutY.hi);
  // The place comes from x and y without the texture margins; the margins shift just the rectangle
  // cut from the texture further down.
  truePosition = adventureTruePosition(x, y, layout, W, H);

  // A glide left over from the previous picture would move the new piece too and could hand it to
  // the drag panel early.
  stopSequence(glide_);
  glide_ = startSequence(glideIn(glideStart(W, H), glideEnd(W, H)));

  showCut(texture, {x + textureMarginX, y + textureMarginY, layout.cutSide, layout.cutSide});

  if (PieceMoverDragScript* m = mover()) m->startFlashing();
  if (TimeManager* t = stopwatch()) {
    t->ResetTimer();
    t->StartTimer();
  }
  // The old wait is dropped so that the hint's delay counts from this picture; otherwise an
  // earlier wait could show the arrow too soon.
  stopSequence(arrowSequence);
  arrowShown_ = false;
  show(arrow, false);
  arrowSequence = startSequence(arrowHint());
  // Skipping is open during the glide already; CheckIsRight() stops the glide in that case.
  canSkip = true;
  // The previous picture is no longer on any element: its pixels can go.
  e.releaseUnusedImages();
}

// Moves the piece in, one step per frame, until isMovingPuzzle goes false. The drag panel gets the
// piece last, so it is not armed while this loop still moves it.
Sequence AdventurePieceImageLoader::glideIn(Vec3 fromScreen, Vec3 toScreen) {
  Engine& e = engine();
  Vec3 from = e.screenToWorld(fromScreen), to = e.screenToWorld(toScreen);
  from.z = to.z = 0;
  beginGlideIn(from, to);
  startSequence(playPopBackLater());
  while (isMovingPuzzle) {
    co_await nextFrame();
    stepGlideIn(kGlideSmoothSec);
  }
  // timerValue starts from zero here, so the glide is not part of the level time that is logged.
  // The stopwatch has been running since SetPieceImage().
  timerOn = true;
  timerValue = 0;
  handPieceToMover();
}

Sequence AdventurePieceImageLoader::playPopBackLater() {
  co_await wait(kPopBackDelaySec);
  if (rig.parts.shadow) rig.parts.shadow->playState("MaskPopBackExtend");
}

Sequence AdventurePieceImageLoader::arrowHint() {
  co_await wait(kArrowHintDelaySec);
  // Both conditions are tested after the wait, since the hint can be switched off or the level
  // solved in the meantime.
  if (!StaticFields::arrowHintOn || isSolved) co_return;
  arrowShown_ = true;
  show(arrow, true);
}

// Each frame adds to the level time, keeps the arrow beside the piece, and sets the piece's
// opacity by its distance from its place.
void AdventurePieceImageLoader::update() {
  Engine& e = engine();
  if (timerOn) timerValue += e.deltaTime();
  if (arrow && arrowShown_) {
    if (!StaticFields::arrowHintOn) {
      arrowShown_ = false;
      show(arrow, false);
    } else if (Element* pieceMask = rig.parts.piece) {
      Vec3 p = pieceScreenPosition();
      float angle = arrowAngleDeg(p.x, p.y, truePosition.x, truePosition.y);
      // Beside the piece on the side of its place, so it reads as "that way" and leaves the piece free.
      float rad = angle * 0.017453292f;
      // Half the piece's width plus a little over half the arrow's leaves a gap between them: a
      // piece 200 wide and an arrow 100 wide give 100 + 60 = 160 canvas units, then turned into
      // world units. At angle 0 the arrow stands that far to the right.
      float reach = (pieceMask->size().x * 0.5f + arrow->size().x * 0.6f) * e.worldPerCanvasUnit();
      Vec3 at = pieceMask->position();
      arrow->setPosition({at.x + std::cos(rad) * reach, at.y + std::sin(rad) * reach, 0});
      arrow->setRotation(angle);
      // A pause hides the arrow by opacity and leaves arrowShown_ set, so it comes back by itself
      // on resume.
      arrow->setOpacity(paused() ? 0.f : 1.f);
    }
  }
  // Left out during the glide, in a pause and after solving, so this does not overwrite the
  // opacity set for those phases. The distance uses x and y alone.
  if (!isMovingPuzzle && !isSolved && !paused() && rig.parts.piece) {
    Vec3 home = e.screenToWorld(truePosition);
    Vec3 d = rig.parts.piece->position() - home;
    LevelRig::setOpacity({rig.parts.piece, rig.parts.rim}, nearnessOpacity(std::sqrt(d.x * d.x + d.y * d.y)));
  }
}

// Decides whether a piece at mousePos, in screen pixels, solves the level. A miss returns false
// before any state changes; a hit or a skip closes the level and starts success(). With isSkip the
// distance is not tested.
bool AdventurePieceImageLoader::CheckIsRight(Vec3 mousePos, bool isSkip) {
  Engine& e = engine();
  if (isSolved) return true;  // a level is solved once; a late second report changes nothing
  if (!isSkip && !isWithinTolerance(mousePos, truePosition, adventureTolerance(canvasScale, e.screenWidth())))
    return false;
  canSkip = false;
  // Kept for HandleSetNewImage(), which passes it on to a season level after the success sequence.
  solvedBySkip = isSkip;
  // A skip during the glide ends it here, or its end would arm the drag panel on a solved piece.
  stopSequence(glide_);
  isMovingPuzzle = false;
  Vec3 target = e.screenToWorld({truePosition.x, truePosition.y, 0});
  // A skip starts from where the piece stands in the world, while a drop starts from the reported
  // screen point converted to world units.
  Vec3 start = isSkip && rig.parts.piece ? rig.parts.piece->position() : e.screenToWorld({mousePos.x, mousePos.y, 0});
  target.z = start.z = 0;
  // From here on update() leaves the piece's opacity alone, and a second report returns early
  // instead of starting success() twice.
  isSolved = true;
  startSequence(success(target, start));
  arrowShown_ = false;
  show(arrow, false);
  stopSequence(arrowSequence);
  return true;
}

// CheckIsRight() clears canSkip, so further presses do nothing until SetPieceImage() sets it
// again. The drag panel is told of the success before the check runs.
void AdventurePieceImageLoader::OnPressSkip() {
  if (!canSkip) return;
  Engine& e = engine();
  vibrateLight(e);
  if (EventLogger* l = logger(e)) l->LogSkipZen();
  if (PieceMoverDragScript* m = mover()) m->SetIsSuccess(true);
  CheckIsRight(pieceScreenPosition(), true);
}

void AdventurePieceImageLoader::DisableArrowHint() {
  Prefs prefs(engine().store());
  prefs.setBool(keys::arrowHintOn, false);
  if (!prefs.save()) logLine("adventure: the arrow hint switch could not be saved");
  // arrowHint() and update() read this static and not the saved switch, so the hint goes away at
  // once even if saving failed.
  StaticFields::arrowHintOn = false;
  arrowShown_ = false;
  show(arrow, false);
  stopSequence(arrowSequence);
}

void AdventurePieceImageLoader::showPraise() {
  Element* copy = rig.copyAtPiece(rig.scoreTextPrefab, "ScoreText", nullptr);
  if (!copy) return;
  Element& label = *copy;
  // The word starts at scale zero because CelebrationMotion grows it from nothing; otherwise it
  // could show at full size first.
  label.setLocalScale(0.f);
  if (Element* word = label.child(0)) word->setText(praiseWord(engine().random()));
  // No coins in adventure play: the coins group stays hidden.
  show(label.child(1), false);
  label.addComponent<CelebrationMotion>();
}

// Plays the end of a solved level in a fixed order: clocks stopped, time logged, piece glided home
// and hidden, then the effects, a pause, perhaps the push question, and the decision on what
// follows.
Sequence AdventurePieceImageLoader::success(Vec3 target, Vec3 start) {
  Engine& e = engine();
  if (TimeManager* t = stopwatch()) t->StopTimer();
  timerOn = false;
  // A season picture is no adventure level: the adventure path's events and prompts leave it out.
  const bool adventureLevel = SeasonLevelPlay::active(e) == nullptr;
  if (EventLogger* l = logger(e); l && adventureLevel) l->LogLevelSpentTime(StaticFields::currentZenLevel, timerValue);
  vibratePop(e);
  PlayHitSound();
  rig.stopBacking();

  // The background's own position is added so the piece lands on the picture even when the
  // background is shifted; with the background at the origin, home is simply the target.
  Vec3 home = target + (rig.background ? rig.background->position() : Vec3{});
  home.z = 0;
  // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
  Sequence glideHome = rig.glideHome(start, home, kSuccessGlideSec, {});
  co_await glideHome;
  rig.hidePiece();
  if (rig.background) rig.background->setTrigger("PopAnimTrigger");

  rig.firework(element().parent());
  showPraise();
  if (rig.parts.flash) rig.parts.flash->playState("FlashAnim");
  if (PlatformServices::find(e) && adventureLevel) reportLevelEvent(e, "level_finish", StaticFields::currentZenLevel);

  co_await wait(kAfterSuccessSec);

  Prefs prefs(e.store());
  // This compares the saved frontier, not the level just played. It must come before
  // HandleSetNewImage(), which can move the frontier on.
  if (adventureLevel && prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel) == kPushRequestFrontier)
    co_await askForPush();
  HandleSetNewImage();  // stops this sequence too: nothing may follow it
}

Sequence AdventurePieceImageLoader::askForPush() {
  // Android grants notifications without asking; every other platform asks first.
#ifdef __ANDROID__
  co_return;
#endif
  PlatformServices* services = PlatformServices::find(engine());
  if (!services) co_return;
  // The flag is shared with the callback, so an answer that arrives after this sequence was
  // stopped still writes to live memory. The answer itself is not used: yes and no both let the
  // level go on.
  auto answered = std::make_shared<bool>(false);
  isPushWindowVisible = true;
  services->push().promptForPermission([answered](bool) { *answered = true; });
  auto hasAnswer = [answered] { return *answered; };  // named: see the note on until()
  co_await until(hasAnswer);
  isPushWindowVisible = false;
}

void AdventurePieceImageLoader::showNewImage() {
  auto* loader = engine().componentOn<AdventureImageLoader>("BackCanvas");
  if (!loader) {
    logLine("adventure: no AdventureImageLoader on \"BackCanvas\"; the next level cannot be shown");
    return;
  }
  loader->SetNewImage();
}

void AdventurePieceImageLoader::SetNewImageButton() { showNewImage(); }

// Moves the saved frontier and the level being played on by one each: frontier 12 is saved as 13.
// A failed save is logged and play goes on.
void AdventurePieceImageLoader::goToNextFrontierLevel(int frontier) {
  Engine& e = engine();
  Prefs prefs(e.store());
  prefs.setInt(keys::currentAdventureLevel, frontier + 1);
  if (!prefs.save()) logLine("adventure: the new frontier could not be saved");
  if (EventLogger* l = logger(e)) l->LogReachedZenLevel(frontier + 1);
  StaticFields::currentZenLevel += 1;
  showNewImage();
}

void AdventurePieceImageLoader::openCloudWindow() {
  if (!CloudLoadingWindow) {
    logLine("adventure: no CloudLoadingWindow to wait for the next level in");
    return;
  }
  CloudLoadingWindow->setActive(true);
}

void AdventurePieceImageLoader::openThatsAll() {
  if (thatsAllWindow) thatsAllWindow->setActive(true);
}

// Chooses the next step once a level is solved. A season level decides for itself; otherwise the
// saved frontier, the level played, the last downloaded level and the pro unlocks so far decide.
void AdventurePieceImageLoader::HandleSetNewImage() {
  Engine& e = engine();
  vibrateLight(e);
  if (PieceMoverDragScript* m = mover()) m->stopAllSequences();
  // Whatever is started below has to come after this line, or it would be stopped as well;
  // proUnlocked() is one such sequence.
  stopAllSequences();
  // A season level walks through its own pictures instead of the adventure path.
  if (SeasonLevelPlay* season = SeasonLevelPlay::active(e)) {
    // When pictureSolved() returns false, no further picture is requested here.
    if (season->pictureSolved(timerValue, solvedBySkip)) showNewImage();
    return;
  }

  Prefs prefs(e.store());
  const int L = prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel);
  const int downloaded = prefs.getInt(keys::lastDownloadedClassicLevelNumber, defaults::lastDownloadedClassicLevelNumber);
  const int inZen = prefs.getInt(keys::hardcoreUnlockedInZenNumber, 0);
  AfterLevelDecision d = decideAfterLevel(L, StaticFields::currentZenLevel, downloaded, inZen);
  switch (d.what) {
    case AfterLevel::UnlockPro: {
      // The counters are saved before the window opens, so closing the app while it is up does not
      // lose the unlock. The frontier stays at L until the window is dismissed.
      prefs.setInt(keys::unlockedHardcoreLevelsNumber, prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0) + 1);
      prefs.setInt(keys::hardcoreUnlockedInZenNumber, inZen + 1);
      prefs.setInt(keys::newUnlockedHardcors, prefs.getInt(keys::newUnlockedHardcors, 0) + 1);
      if (!prefs.save()) logLine("adventure: the pro unlock could not be saved");
      if (EventLogger* l = logger(e)) l->LogUnlockedHardcoreLevelsCount(inZen + 1);
      startSequence(proUnlocked(d.proLevel, L));
      break;
    }
    case AfterLevel::ReplayNext:
      // Replaying an older level moves just the level being played; the saved frontier is
      // untouched.
      StaticFields::currentZenLevel += 1;
      showNewImage();
      break;
    case AfterLevel::NextLevel: goToNextFrontierLevel(L); break;
    case AfterLevel::WaitForDownload: openCloudWindow(); break;
    case AfterLevel::PathFinished: openThatsAll(); break;
  }
}

// Shows the window for pro level k, waits for it to be dismissed, then moves on from the frontier
// it was given. The first unlock leads to the main menu, later ones back to the adventure path.
Sequence AdventurePieceImageLoader::proUnlocked(int k, int frontier) {
  Engine& e = engine();
  isNewHardcoreUnlockedActive = true;
  shownProLevel_ = k;

  // Pro level k stands at adventure level 10k; its picture follows the same file rule.
  TexturePtr picture;
  LevelFileLocation loc = locateLevelFile(10 * k, e.assets(), e.appData());
  if (loc.found())
    picture = loc.inPackage ? e.images().asset(loc.path) : e.images().appData(loc.path);
  else
    logLine("adventure: the picture of pro level " + std::to_string(k) + " is not on the device; the window shows none");
  if (newHardcoreImage) {
    if (picture) {
      Vec2 box = newHardcoreImage->size();
      // The crop takes the box's height over its width, so a 300 by 450 box gives 1.5. A box
      // without width falls back to a square.
      float r = box.x > 0 ? box.y / box.x : 1;
      newHardcoreImage->setSprite(
          Sprite::cut(picture, originCropToAspect(static_cast<float>(picture->width), static_cast<float>(picture->height), r)));
    } else {
      newHardcoreImage->setSprite(nullptr);
    }
  }

  Element* window = NewHardcoreUnlockedWindow;
  shownTitle_ = k == 1 ? kProModeUnlockedTitle : kNewProLevelTitle;
  if (NewHardcoreTitleImage) NewHardcoreTitleImage->setText(shownTitle_);
  if (NewHardcoreSubtitle)
    NewHardcoreSubtitle->setText(k == 1 ? std::string("Ten turns against the clock. Pro level 1 is yours.")
                                        : "Pro level " + std::to_string(k) + " is ready to play.");
  if (window) {
    // Made transparent before it is activated, so the window does not flash up at full opacity
    // ahead of the fade.
    window->setOpacity(0);
    window->setActive(true);
    if (Element* card = window->child(0)) card->playState("hardcoreUnlockedIdle");
  }
  if (auto* audio = e.findComponent<AudioHandler>()) audio->PlayDropboxSound();
  show(rig.interface, false);
  if (window) co_await fadeOpacity(*window, 0, 1, 0.5f);
  if (window)
    if (Element* card = window->child(0)) card->playState("ImageUnlockHardcore");
  if (newHardcoreCardEffect) newHardcoreCardEffect->playParticles();
  co_await wait(1);
  if (newHardcoreImageEffect) newHardcoreImageEffect->playParticles();

  // Because a flag is awaited and not an event, a dismissal during the fade or the effects is not
  // lost; the wait then ends at once.
  co_await until([this] { return !isNewHardcoreUnlockedActive; });

  Prefs prefs(e.store());
  if (k == 1) {
    // The frontier is moved here and not through goToNextFrontierLevel(), which would also show
    // the next picture although the menu is about to load.
    prefs.setInt(keys::currentAdventureLevel, frontier + 1);
    prefs.setBool(keys::isShowProUnlocked, true);
    if (!prefs.save()) logLine("adventure: the first pro unlock could not be saved");
    if (EventLogger* l = logger(e)) l->LogReachedZenLevel(frontier + 1);
    StaticFields::currentZenLevel += 1;
    StaticFields::isShowProModeIntroduction = true;
    StaticFields::CurrentMode = "Hardcore";
    show(whiteLabel, true);
    co_await wait(0.5);
    e.loadScene(kMainMenu.name);
    co_return;
  }
  show(window, false);
  // The picture's pixels can go once the window no longer shows them.
  if (newHardcoreImage) newHardcoreImage->setSprite(nullptr);
  show(rig.interface, true);
  // Read after the window has closed, so a download recorded while it was open counts in the
  // decision.
  const int downloaded = prefs.getInt(keys::lastDownloadedClassicLevelNumber, defaults::lastDownloadedClassicLevelNumber);
  switch (decideAfterProUnlock(k, frontier, downloaded)) {
    case AfterUnlock::PathFinished: openThatsAll(); break;
    case AfterUnlock::WaitForDownload: openCloudWindow(); break;
    case AfterUnlock::NextLevel: goToNextFrontierLevel(frontier); break;
    case AfterUnlock::BackToMenu: break;  // k = 1, handled above
  }
}

// Clears just the flag that proUnlocked() waits on; that sequence hides the window itself and goes
// on.
void AdventurePieceImageLoader::HideNewHardcoreUnlocked() { isNewHardcoreUnlockedActive = false; }

void AdventurePieceImageLoader::OnPausePress() {
  Engine& e = engine();
  tapFeedback(e);
  timerOn = false;
  if (TimeManager* t = stopwatch()) t->StopTimer();
  rig.pause(e, PauseWindow);
}

void AdventurePieceImageLoader::OnResumePress() {
  Engine& e = engine();
  // A solved piece stays gone; only a level still in play gets its piece and clock back.
  if (!isSolved) setDressingOpacity(0.9f, 1);
  tapFeedback(e);
  if (!isSolved) {
    // During the glide the level time stays off, as glideIn() starts it from zero at its end. The
    // stopwatch starts again in both cases.
    if (!isMovingPuzzle) timerOn = true;
    if (TimeManager* t = stopwatch()) t->StartTimer();
  }
  rig.resume(e, PauseWindow);
}

void AdventurePieceImageLoader::OnPressCross() {
  Engine& e = engine();
  if (EventLogger* l = logger(e)) l->LogLevelExit(StaticFields::currentZenLevel);
  if (auto* nav = e.findComponent<SceneLoader>()) {
    nav->GoToMainScreen();
    return;
  }
  // Without a SceneLoader the menu is loaded directly, and the time scale is set back to 1 first
  // so that a changed one does not carry over.
  e.setTimeScale(1);
  e.loadScene(kMainMenu.number);
}

}  // namespace qm
