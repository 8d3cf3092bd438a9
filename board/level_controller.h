// The base of the four level controllers: the rig their screen builder fills with the piece it made,
// where the piece belongs, the canvas scale its picture was laid out at, the glide that brings the
// piece in from above and the sound of a placed piece.
#pragma once
#include <string>
#include <vector>

#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class PieceMoverDragScript;

class LevelController : public Component {
 public:
  explicit LevelController(const PieceParts& piece = {}, std::vector<std::string> hits = {"LevelupSound"})
      : hitSounds(std::move(hits)) {
    rig.parts = piece;
  }

  // One of the hit sounds at random, when sound is on.
  void PlayHitSound();

  // The piece, what travels with it, the heads-up, the celebration's templates and the sound.
  LevelRig rig;
  Vec3 truePosition{};
  float canvasScale = 1;
  // The glide in (world): from the start place to where the piece waits for the finger.
  Vec3 PieceMaskStartPos{}, PieceMaskFinalPos{};
  Vec3 velocity{};
  bool isMovingPuzzle = false;
  std::vector<std::string> hitSounds;

 protected:
  PieceMoverDragScript* mover() const { return rig.mover(); }
  // The travelling parts to the start place; the glide towards the final place is armed.
  void beginGlideIn(Vec3 startWorld, Vec3 finalWorld);
  // One frame of the glide while it runs; it ends on the frame it arrives.
  void stepGlideIn(float smoothTimeSec);
  // The drag panel takes the piece where the glide left it.
  void handPieceToMover() const;
  // The cut of the level's picture (texture pixels) on this element, at the size of the piece's
  // shape and untinted; the sprite, for the screens that show it again.
  SpritePtr showCut(const TexturePtr& texture, Rect cut);
};

}  // namespace qm
