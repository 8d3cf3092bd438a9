// The base of the four level controllers: the rig their screen builder fills with the piece it made,
// where the piece belongs and the canvas scale its picture was laid out at.
#pragma once
#include "board/level_rig.h"
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class LevelController : public Component {
 public:
  explicit LevelController(const PieceParts& piece = {}) { rig.parts = piece; }

  // The piece, what travels with it, the heads-up, the celebration's templates and the sound.
  LevelRig rig;
  Vec3 truePosition{};
  float canvasScale = 1;
};

}  // namespace qm
