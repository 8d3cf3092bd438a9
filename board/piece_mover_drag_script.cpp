// PieceMoverDragScript: smoothing, clamping and parallax per frame; the judgement belongs to the level controller.
#include "board/piece_mover_drag_script.h"

#include <algorithm>

#include "board/board_math.h"
#include "board/board_canvas.h"
#include "board/hand_handler.h"
#include "board/piece_image_loader.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// Moves the piece with the finger and passes the release on for judgement. A press records the
// grip, update glides the piece after the finger, and onPointerUp finishes the move: a hit locks
// the piece through isSuccess, while a miss leaves it lying there and schedules the backing's
// flash. Pointer events are in screen coordinates and the piece in world ones; toWorld and
// toScreen convert through the board's canvas, or the engine when there is none. A locked piece
// ignores dragging until SetInitialPosition or SetIsSuccess(false) clears isSuccess.
Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

void PieceMoverDragScript::awake() {
  Engine& e = engine();
  findElements({{&pieceImage, "ImagePiece"}, {&PointerPrefab, "PointerPrefab"}, {&backgroundImage, "BackgroundImage"}});
  // Only some screens have a trail or a mark on the true place.
  trailParticle = e.tryFind("PieceTrail");
  truePositionMask = e.tryFind("TruePositionMask");
  if (!parts.piece) logLine("MoverPanel: no piece was handed over; there is nothing to drag");
  // Must come before the first toScreen below, which converts through the canvas found here.
  GetCanvas(&element());
  if (Element* pieceMask = parts.piece) {
    initialPosition = pieceMask->position();
    startWorldPos = toScreen(initialPosition);
  }
  Prefs prefs(e.store());
  isOnboardingFinished = prefs.getInt(keys::onboardingProgress, 0) >= 1;
  if (PointerPrefab) {
    Element* trail0 = PointerPrefab->child(0);
    Element* trail1 = PointerPrefab->child(1);
    if (trail0) trail0->setActive(false);
    if (trail1) trail1->setActive(false);
    int trails = prefs.getInt(keys::unlockedTrailsNumber, 0);
    // The numbering runs against the child order: 2 picks child 0 and 1 picks child 1. With any
    // other value both trails stay off.
    if (trails == 2 && trail0) activeTrail = trail0;
    if (trails == 1 && trail1) activeTrail = trail1;
    if (activeTrail) activeTrail->setActive(true);
  }
}

Json PieceMoverDragScript::inspect() const {
  return Json{{"isSuccess", isSuccess},
              {"dragging", dragging},
              {"isTouched", isTouched},
              {"initialPosition", vec(initialPosition)},
              {"pressMargin", vec(pressMargin)},
              {"startWorldPos", vec(startWorldPos)},
              {"currentVelocity", vec(currentVelocity)},
              {"timeEnded", timeEnded},
              {"afterMissRunning", isRunning(showBackground)},
              {"activeTrail", activeTrail ? Json(activeTrail->name()) : Json(nullptr)}};
}

Vec3 PieceMoverDragScript::toWorld(Vec3 screen) const {
  return canvas ? canvas->screenToWorld(screen) : engine().screenToWorld(screen);
}

Vec3 PieceMoverDragScript::toScreen(Vec3 world) const {
  return canvas ? canvas->worldToScreen(world) : engine().worldToScreen(world);
}

void PieceMoverDragScript::GetCanvas(Element* g) {
  // When there is no canvas above the element, the one found earlier is kept.
  if (BoardCanvas* c = canvasAbove(g)) canvas = c;
}

// The layers of the piece share one position and have to move together, or the rim and shadow
// would come apart from it. The pointer follows at a z 10 higher.
void PieceMoverDragScript::movePieceTo(Vec3 p) {
  for (Element* e : {parts.piece, parts.flash, parts.rim, parts.shadow})
    if (e) e->setPosition(p);
  if (PointerPrefab) PointerPrefab->setPosition({p.x, p.y, p.z + 10});
}

void PieceMoverDragScript::SetInitialPosition(Vec3 position, Element* canvasElement) {
  // Comes first because startWorldPos is converted through this canvas; a null element keeps the
  // present one.
  if (canvasElement) GetCanvas(canvasElement);
  initialPosition = position;
  startWorldPos = toScreen(position);
  isSuccess = false;
  isTouched = false;
  dragging = false;
  justTouched = false;
  currentVelocity = {};
  movePieceTo(position);
  // A solve shrank the backing to nothing; a new level gives it the piece's size again.
  if (Element* backing = parts.backing) {
    Element* holder = backing->parent();
    // Takes the size of the holder, unless the holder is this panel itself or is absent; then the
    // piece's own size is used, and zero without a piece.
    backing->setSize(holder && holder != &element() ? holder->size() : parts.piece ? parts.piece->size() : Vec2{});
  }
}

void PieceMoverDragScript::onPointerDown(const PointerEvent& ev) {
  justTouched = true;
  isTouched = true;
  currentVelocity = {};
  if (isSuccess) return;
  dragging = true;
  Vec3 screen{ev.x, ev.y, 0};
  // The grip offset keeps the piece from jumping to the finger: pressed at x = 1.2 with the piece
  // at 1, it is 0.2 and is subtracted from each later pointer position.
  pressMargin = toWorld(screen) - initialPosition;
  initialMouseWorldPosition = screen;
  lastSavedMousePos = screen;
  if (Element* hand = engine().tryFind("hand"))
    if (auto* h = hand->getComponent<HandHandler>()) h->HideHand();
  if (stopHelp) stopHelp();
  // A new press cancels a flash still waiting from the last miss; one already running is stopped
  // and hidden below.
  StopCoroutines();
  if (Element* backing = parts.backing) {
    if (backing->animator) backing->animator->playing = false;
    backing->setOpacity(0);
  }
}

void PieceMoverDragScript::update() {
  Element* pieceMask = parts.piece;
  if (isSuccess || !isTouched || !pieceMask) return;
  Engine& e = engine();
  Vec3 pointer;
  if (dragging) {
    Vec2 p = e.pointerPosition();
    pointer = {p.x, p.y, 0};
    lastSavedMousePos = pointer;
  } else {
    // After a release the target is the point where onPointerUp already put the piece, so it stays
    // at rest.
    pointer = lastSavedMousePos;
  }
  if (justTouched) {
    // The press frame only measures where the finger holds the piece; it moves from the next one.
    justTouched = false;
    currentVelocity = {};
    pressMargin = toWorld(pointer) - pieceMask->position();
    return;
  }
  Vec3 target = dragTarget(pointer);
  float dt = e.deltaTime();
  // currentVelocity carries the speed from frame to frame, which is why a press and a release both
  // reset it to zero.
  Vec3 next = smoothDamp(pieceMask->position(), target, currentVelocity, kSmoothTimeSec, dt);
  movePieceTo(next);
  if (dragging && !timeEnded && StaticFields::parallaxOn && backgroundImage) {
    Vec3 drift{currentVelocity.x * kParallax * dt, currentVelocity.y * kParallax * dt, 0};
    backgroundImage->setPosition(backgroundImage->position() + drift);
    // The mark gets the same drift as the picture, or it would slide off the spot it marks.
    if (truePositionMask) truePositionMask->setPosition(truePositionMask->position() + drift);
  }
}

Vec3 PieceMoverDragScript::dragTarget(Vec3 pointer) const {
  Engine& e = engine();
  Vec3 target = toWorld(pointer) - pressMargin;
  // The corner is given as a share of the screen and turned into world units. Its absolute values
  // serve as limits on both sides of the origin: with a corner at x = 2.5, a target of 3.1 becomes
  // 2.5 and one of -3 becomes -2.5.
  Vec3 corner = toWorld({topRightCorner.x * e.screenWidth(), topRightCorner.y * e.screenHeight(), 0});
  float cx = std::fabs(corner.x), cy = std::fabs(corner.y);
  return {std::clamp(target.x, -cx, cx), std::clamp(target.y, -cy, cy), 0};
}

// A handler set in checkIsRight takes precedence over the controller on the piece image. With
// neither of them the drop counts as a miss.
bool PieceMoverDragScript::askController(Vec3 screenPoint) {
  if (checkIsRight) return checkIsRight(screenPoint);
  if (pieceImage)
    if (auto* loader = pieceImage->getComponent<PieceImageLoader>()) return loader->CheckIsRight(screenPoint);
  logLine("MoverPanel: no level controller on \"ImagePiece\" to judge the drop");
  return false;
}

void PieceMoverDragScript::onPointerUp(const PointerEvent& ev) {
  Element* pieceMask = parts.piece;
  if (isSuccess || !pieceMask) return;
  dragging = false;
  // The smoothing lags behind a quick finger. It is finished here, at the release point, so the piece
  // is judged where the player saw it land and, after a miss, rests there.
  lastSavedMousePos = {ev.x, ev.y, 0};
  currentVelocity = {};
  movePieceTo(dragTarget(lastSavedMousePos));
  // Judges the clamped place of the piece, not the raw finger position, which may lie outside the
  // limits.
  Vec3 screen = toScreen(pieceMask->position());
  isSuccess = askController(screen);
  if (isSuccess) {
    StopCoroutines();
    if (parts.backing) parts.backing->setSize({0, 0});
  } else {
    // The resting place becomes the new start, so the next press measures its grip from here.
    initialPosition = pieceMask->position();
    startWorldPos = toScreen(initialPosition);
    StopCoroutines();
    showBackground = startSequence(flashAfterMiss());
    if (showHelp) showHelp();
  }
}

// The delay leaves time for another try: a press within it stops this sequence before the flash
// begins.
Sequence PieceMoverDragScript::flashAfterMiss() {
  co_await wait(kFlashAfterMissSec);
  startFlashing();
}

void PieceMoverDragScript::startFlashing() {
  Element* backing = parts.backing;
  if (!backing) return;
  backing->setLocalScale(0.f);
  // The animator is created on the first flash and reused afterwards.
  if (!backing->animator) backing->animator.emplace();
  backing->playState("MaskBack");
}

void PieceMoverDragScript::StopCoroutines() {
  stopSequence(showBackground);
  stopSequence(fadeInBackground);
}

// Setting true also cancels a pending flash, as a solved piece needs none; setting false leaves
// running sequences alone.
void PieceMoverDragScript::SetIsSuccess(bool value) {
  isSuccess = value;
  if (value) StopCoroutines();
}

}  // namespace qm
