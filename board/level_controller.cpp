// LevelController: what every level controller does the same way with its piece.
#include "board/level_controller.h"

#include "board/piece_mover_drag_script.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "state/global_state.h"

namespace qm {

void LevelController::PlayHitSound() {
  // The sound switch binds every sound of the game, this one too.
  if (!StaticFields::soundOn || hitSounds.empty() || !rig.sound) return;
  // The list's size is passed as the upper bound, so this relies on rangeInt leaving that bound
  // out; with the default single sound the index is 0.
  rig.sound->playOneShot(hitSounds[static_cast<size_t>(engine().random().rangeInt(0, static_cast<int>(hitSounds.size())))]);
}

void LevelController::beginGlideIn(Vec3 startWorld, Vec3 finalWorld) {
  PieceMaskStartPos = startWorld;
  PieceMaskFinalPos = finalWorld;
  rig.moveTo(PieceMaskStartPos);
  // Speed left from an earlier glide would otherwise carry into the first damped step.
  velocity = {};
  isMovingPuzzle = true;
}

void LevelController::stepGlideIn(float smoothTimeSec) {
  // The flag is tested first, so once the piece has arrived no further step moves it.
  if (isMovingPuzzle && rig.glideStep(PieceMaskFinalPos, velocity, smoothTimeSec, engine().deltaTime()))
    isMovingPuzzle = false;
}

void LevelController::handPieceToMover() const {
  if (PieceMoverDragScript* m = mover()) m->SetInitialPosition(PieceMaskFinalPos, rig.buttonsCanvas);
}

SpritePtr LevelController::showCut(const TexturePtr& texture, Rect cut) {
  Element& self = element();
  SpritePtr sprite = texture ? Sprite::cut(texture, cut, 100) : nullptr;
  // Without a texture the element keeps its former sprite, yet still takes the size and colour
  // below.
  if (sprite) self.setSprite(sprite);
  self.setSize(rig.parts.piece ? rig.parts.piece->size() : Vec2{});
  self.setColor({1, 1, 1, 1});
  return sprite;
}

}  // namespace qm
