// FixScale: the inverse of the parent's scale, every frame.
#include "feedback/fix_scale.h"

#include "platform/element.h"

namespace qm {

void FixScale::awake() {
  if (!parent) parent = element().parent();
}

void FixScale::update() {
  if (!parent) return;
  Vec3 ps = parent->localScale();
  // A parent shrunk to nothing would need an infinite scale; the child keeps its last one.
  if (ps.x == 0 || ps.y == 0 || ps.z == 0) return;
  element().setLocalScale(Vec3{FixeScale / ps.x, FixeScale / ps.y, FixeScale / ps.z});
}

}  // namespace qm
