// Marks an element as a canvas of the board: points convert through the screen's camera there.
#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class BoardCanvas : public Component {
 public:
  const char* className() const override { return "BoardCanvas"; }
  Vec3 screenToWorld(Vec3 screen) const;
  Vec3 worldToScreen(Vec3 world) const;
};

// The first element from e up through its parents that carries a canvas; null when none does.
BoardCanvas* canvasAbove(Element* e);

}  // namespace qm
