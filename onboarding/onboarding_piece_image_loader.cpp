// OnboardingPieceImageLoader: one fixed level; the drag script asks it about drops and stops or restarts its hint.
#include "onboarding/onboarding_piece_image_loader.h"

#include <algorithm>
#include <cctype>

#include "board/board_canvas.h"
#include "board/board_math.h"
#include "board/hand_handler.h"
#include "board/piece_mover_drag_script.h"
#include "board/score_text_prefab_handler.h"
#include "feedback/vibro_handler.h"
#include "onboarding/onboarding_rules.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "pro/pro_rules.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Runs the tutorial level from the first glide to the return to the menu. SetPieceImage computes
// the hole from the crop it is given, cuts the piece, and starts the glide and the hint; update
// advances the glide. A drop arrives at CheckIsRight, which on a hit starts success, and that ends
// in HandleGoToClassic. Drops and truePosition are compared in screen pixels, while elements are
// placed in world units through toWorld. Awake must have run before SetPieceImage, which indexes
// the positions filled there.
Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// World corners of an element's rectangle.
Vec3 lowerLeftWorld(const Element& e, const Engine& engine) {
  Rect r = e.screenRect();
  Vec3 w = engine.screenToWorld({r.x, r.y, 0});
  return {w.x, w.y, 0};
}
Vec3 upperRightWorld(const Element& e, const Engine& engine) {
  Rect r = e.screenRect();
  Vec3 w = engine.screenToWorld({r.x + r.w, r.y + r.h, 0});
  return {w.x, w.y, 0};
}

}  // namespace

void OnboardingPieceImageLoader::awake() {
  rig.bind(engine(), [this](Vec3 p) { return CheckIsRight(p); });
  requireHandles({{TruePositionMask, "TruePositionMask"}, {DarkBack, "DarkBack"}, {dots, "dots"},
                  {handHandler, "hand"}, {TopRightCorner, "TopRightCorner"}, {LeftBottomCorner, "LeftBottomCorner"},
                  {arrow, "arrow"}, {whiteLabel, "whiteLabel"}});
  for (int i = 0; i < kOnboardingSteps; ++i) answerPositions.push_back(onboardingAnswerPosition(i));
  // The drag behaviour asks this controller about its hint too.
  if (PieceMoverDragScript* m = mover()) {
    m->stopHelp = [this] { StopHelpCoroutine(); };
    m->showHelp = [this] {
      // The handle holds one sequence only, so the old hint is stopped before its handle is
      // overwritten; otherwise it could no longer be stopped by it.
      stopSequence(helpCoroutine);
      helpCoroutine = startSequence(HelpShow());
    };
  }
}

Json OnboardingPieceImageLoader::inspect() const {
  Json answers = Json::array();
  for (Vec2 a : answerPositions) answers.push_back(Json::array({a.x, a.y}));
  return Json{{"truePosition", vec(truePosition)},
              {"canvasScale", canvasScale},
              {"isMovingPuzzle", isMovingPuzzle},
              {"PieceMaskStartPos", vec(PieceMaskStartPos)},
              {"PieceMaskFinalPos", vec(PieceMaskFinalPos)},
              {"helpRunning", isRunning(helpCoroutine)},
              {"step", step_},
              {"holeAdapted", holeAdapted_},
              {"isSolved", solved_},
              {"drops", drops_},
              {"praise", lastPraise_},
              {"answerPositions", answers}};
}

// Converts through the canvas above the buttons when there is one, else through the engine.
// Setting z to 0 keeps the piece, hole, arrow and dots in one plane, so distances and angles are
// flat.
Vec3 OnboardingPieceImageLoader::toWorld(Vec3 screen) const {
  BoardCanvas* c = canvasAbove(rig.buttonsCanvas);
  Vec3 w = c ? c->screenToWorld(screen) : engine().screenToWorld(screen);
  w.z = 0;
  return w;
}

Vec3 OnboardingPieceImageLoader::trueWorld() const { return toWorld(truePosition); }

float OnboardingPieceImageLoader::GetAngle(Vec3 puzzlePos, Vec3 truePos) { return qm::GetAngle(puzzlePos, truePos); }

void OnboardingPieceImageLoader::SetPieceImage(const TexturePtr& texture, float textureMarginX, float textureMarginY,
                                               float imageWidth, float imageHeight, float scale, bool /*fullHeight*/) {
  Engine& e = engine();
  const int W = e.screenWidth(), H = e.screenHeight();
  startSequence(rig.startLevel(e));
  Element* pieceMask = rig.parts.piece;
  if (pieceMask) pieceMask->setOpacity(0.9f);
  if (TruePositionMask) TruePositionMask->setOpacity(1);
  canvasScale = scale;
  solved_ = false;

  // Read through the same fallback as the picture's step, so the hole and the picture belong
  // together even when the stored value is out of range.
  step_ = onboardingStep(Prefs(e.store()).getInt(keys::onboardingProgress, 0));
  Vec2 piece = pieceMask ? pieceMask->size() : Vec2{};
  OnboardingHole hole = onboardingHole(answerPositions[static_cast<size_t>(step_)], W, H, scale, piece.x, piece.y,
                                       imageWidth, imageHeight, static_cast<float>(texture->width),
                                       static_cast<float>(texture->height));
  holeAdapted_ = hole.adapted;
  if (hole.adapted)
    logLine("tutorial: picture " + std::to_string(texture->width) + "x" + std::to_string(texture->height) +
            " is smaller than its fixed hole expects; the hole is moved onto the picture");
  truePosition = hole.truePosition;

  float fw = static_cast<float>(W), fh = static_cast<float>(H);
  // Screen y grows upwards: on a screen 2400 high the piece starts at 2880, above the top edge,
  // and comes to wait at about 2031, centred across.
  startSequence(MovePuzzleInitial(fw * 0.5f, fh - fh / 6.5f, fh / 5 + fh));

  if (TruePositionMask) {
    // The background's own position is added so that the mark follows it; success adds the same
    // offset to the piece's target, and the two must stay equal for the piece to land on the mark.
    Vec3 bg = rig.background ? rig.background->position() : Vec3{};
    Vec3 at = trueWorld() + bg;
    at.z = 0;
    TruePositionMask->setPosition(at);
  }

  // The hole's cut is relative to the shown part; the margins move it into the coordinates of the
  // whole texture.
  SpritePtr cut = showCut(texture, {hole.cut.x + textureMarginX, hole.cut.y + textureMarginY, hole.cut.w, hole.cut.h});
  if (TruePositionMask)
    if (Element* mark = TruePositionMask->child(0)) {
      // The mark takes the same cut as the piece, at the mask's size, so the hole shows exactly
      // what the piece carries.
      mark->setSprite(cut);
      mark->setSize(TruePositionMask->size());
    }

  stopSequence(helpCoroutine);
  helpCoroutine = startSequence(HelpShow());
  if (PieceMoverDragScript* m = mover()) m->startFlashing();
}

void OnboardingPieceImageLoader::placeHandPath() {
  Engine& e = engine();
  Element* pieceMask = rig.parts.piece;
  // The corners sit on the piece's place and on the hole, so the hand shows the very gesture: from
  // the waiting place while the piece glides in, from where it was dropped after a miss.
  Vec3 from = isMovingPuzzle || !pieceMask
                  ? toWorld({e.screenWidth() * 0.5f, e.screenHeight() - e.screenHeight() / 6.5f, 0})
                  : pieceMask->position();
  from.z = 0;
  Vec3 to = trueWorld();
  if (LeftBottomCorner) {
    Rect r = LeftBottomCorner->screenRect();
    // Subtracting the world point of the screen's origin leaves a pure length, without the view's
    // offset.
    Vec3 half = toWorld({r.w * 0.5f, r.h * 0.5f, 0}) - toWorld({0, 0, 0});
    // Shifted by half its size, the corner element has its lower left corner on the piece: one 100
    // pixels wide moves 50 to the right. The other element is shifted the opposite way, so its
    // upper right corner meets the hole.
    LeftBottomCorner->setPosition({from.x + half.x, from.y + half.y, 0});
    // Read back only after the move, since the rectangle follows the position; HandPathAnimation
    // takes its path from these statics.
    HandHandlerStatics::startPoint = lowerLeftWorld(*LeftBottomCorner, e).xy();
  }
  if (TopRightCorner) {
    Rect r = TopRightCorner->screenRect();
    Vec3 half = toWorld({r.w * 0.5f, r.h * 0.5f, 0}) - toWorld({0, 0, 0});
    TopRightCorner->setPosition({to.x - half.x, to.y - half.y, 0});
    HandHandlerStatics::endPoint = upperRightWorld(*TopRightCorner, e).xy();
  }
}

Sequence OnboardingPieceImageLoader::MovePuzzleInitial(float puzzleX, float puzzleY, float initialPuzzleY) {
  beginGlideIn(toWorld({puzzleX, initialPuzzleY, 0}), toWorld({puzzleX, puzzleY, 0}));
  co_await wait(0.2);
  if (rig.parts.shadow) rig.parts.shadow->playState("MaskPopBackExtend");
  // The glide is advanced in update, not here. The arrow and dots are laid out from the piece's
  // position, so they wait until it has come to rest, and the piece goes to the drag behaviour
  // last.
  co_await until([this] { return !isMovingPuzzle; });
  placeArrow();
  placeDots();
  handPieceToMover();
}

void OnboardingPieceImageLoader::placeArrow() {
  Element* pieceMask = rig.parts.piece;
  if (!arrow || !pieceMask) return;
  Vec3 p = pieceMask->position(), t = trueWorld();
  arrow->setPosition({(p.x + t.x) * 0.5f, (p.y + t.y) * 0.5f, 0});
  arrow->setRotation(GetAngle(p, t));
}

void OnboardingPieceImageLoader::placeDots() {
  Element* pieceMask = rig.parts.piece;
  if (!dots || !pieceMask) return;
  // The dots mark the way from the waiting piece to its place.
  Vec3 p = pieceMask->position(), t = trueWorld();
  size_t n = dots->childCount();
  for (size_t i = 0; i < n; ++i) {
    // Dividing by n + 1 keeps both ends free: four dots lie at 0.2, 0.4, 0.6 and 0.8 of the way.
    float u = (static_cast<float>(i) + 1) / (static_cast<float>(n) + 1);
    dots->child(i)->setPosition(p + (t - p) * u);
  }
}

// Ends without waiting for the hand, whose motion continues through its animator. The path is set
// first, so the hand starts from current end points.
Sequence OnboardingPieceImageLoader::HelpShow() {
  placeArrow();
  placeHandPath();
  if (handHandler)
    if (auto* hand = handHandler->getComponent<HandHandler>()) hand->handAnim();
  co_return;
}

// Stopping the sequence is not enough, because HelpShow has usually ended by then. The hand is
// also hidden and its animator stopped, which makes HandPathAnimation leave its opacity alone.
void OnboardingPieceImageLoader::StopHelpCoroutine() {
  stopSequence(helpCoroutine);
  if (handHandler) {
    handHandler->setOpacity(0);
    if (handHandler->animator) handHandler->animator->playing = false;
  }
}

void OnboardingPieceImageLoader::update() {
  Element* pieceMask = rig.parts.piece;
  stepGlideIn(kGlideSmoothSec);
  // The piece moves during the glide and the drag, so the arrow is aimed anew each frame while it
  // is visible.
  if (arrow && pieceMask && arrow->activeInHierarchy()) arrow->setRotation(GetAngle(pieceMask->position(), trueWorld()));
}

bool OnboardingPieceImageLoader::CheckIsRight(Vec3 mousePos) {
  Engine& e = engine();
  ++drops_;
  // The dots go at the first drop, hit or miss; the arrow stays until the solve.
  if (dots) dots->setActive(false);
  float tolerance = successTolerance(canvasScale, e.screenWidth());
  // A drop after the solve counts as a miss, so success cannot be started twice.
  if (solved_ || !isWithinTolerance(mousePos, truePosition, tolerance)) return false;
  solved_ = true;
  StopHelpCoroutine();
  if (arrow) arrow->setActive(false);
  startSequence(success(trueWorld(), toWorld(mousePos)));
  return true;
}

Sequence OnboardingPieceImageLoader::success(Vec3 successPosition, Vec3 mousePosition) {
  Engine& e = engine();
  // The instruction has done its work, as the board's heads-up goes at a solve.
  if (rig.interface) rig.interface->setActive(false);
  vibratePop(e);
  PlayHitSound();
  rig.stopBacking();

  Vec3 target = successPosition + (rig.background ? rig.background->position() : Vec3{});
  target.z = 0;
  Sequence settle = rig.glideHome(mousePosition, target, kSettleSec, {.fromThisFrame = true});
  // The piece and the mark are hidden only once the piece has settled; hiding them earlier would
  // cut the movement short.
  co_await settle;
  rig.hidePiece();
  if (TruePositionMask) TruePositionMask->setOpacity(0);
  if (rig.background) rig.background->setTrigger("PopAnimTrigger");

  // Under the buttons canvas, at the piece: the piece itself is masked and now transparent.
  rig.firework(&element());
  if (DarkBack) DarkBack->setActive(false);

  if (Element* popup = rig.copyAtPiece(rig.scoreTextPrefab, "ScoreText", &element())) {
    auto& handler = popup->addComponent<ScoreTextPrefabHandler>();
    handler.ShowOrHideCoins(false);
    if (Element* group = popup->child(1)) group->setActive(false);
    lastPraise_ = praiseWord(e.random());
    if (Element* word = popup->child(0)) {
      word->setText(lastPraise_);
      // Praise grows the word from nothing, so it starts at scale 0 to avoid a flash at full size.
      word->setLocalScale(0.f);
    }
    startSequence(praise(popup));
  }

  if (rig.parts.flash) rig.parts.flash->playState("FlashAnim");
  // Praise runs alongside these waits. They add up to 2 s and the word needs about 1.2 s at most,
  // so its popup is gone before HandleGoToClassic stops all sequences.
  co_await wait(1.5);
  if (whiteLabel) whiteLabel->setActive(true);
  co_await wait(0.5);
  HandleGoToClassic();
}

// The word grows to twice its size over 1.2 s; once it is past 0.65 of the way it fades out over 0.2 s,
// and the label goes when either is done.
Sequence OnboardingPieceImageLoader::praise(Element* popup) {
  Element* word = popup->child(0);
  float grown = 0;
  // Both functions below reach this local through the pointer. It lives in the coroutine's frame,
  // so they must finish or be dropped before praise returns.
  float* progress = &grown;
  Sequence grow = fade(0, 1, 1.2f, [word, progress](float t) {
    *progress = t;
    if (word) word->setLocalScale(2 * t);
  });
  auto late = [progress] { return *progress >= 0.65f; };
  // Without a word, an empty fade of the same length takes its place, so the popup still goes at
  // the same moment.
  Sequence fadeOut = when(late, word ? fadeOpacity(*word, 1, 0, 0.2f) : fade(1, 0, 0.2f, [](float) {}));
  Sequence both = race(std::move(grow), std::move(fadeOut));
  co_await both;
  popup->destroy();
}

void OnboardingPieceImageLoader::HandleGoToClassic() {
  Engine& e = engine();
  StaticFields::isShowOnboardingCompleted = true;
  vibrateLight(e);
  stopAllSequences();
  Prefs prefs(e.store());
  prefs.setInt(keys::onboardingProgress, 1);
  prefs.setInt(keys::currentAdventureLevel, kLevelAfterTutorial);
  // A failed save is only logged; the static fields still carry the finished state and the level
  // into the menu for this run.
  if (!prefs.save()) logLine("tutorial: the finished tutorial could not be saved");
  StaticFields::currentZenLevel = kLevelAfterTutorial;
  e.loadScene(kMainMenu.name);
}

}  // namespace qm
