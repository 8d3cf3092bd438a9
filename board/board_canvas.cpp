// BoardCanvas: one camera serves every canvas of a screen, so conversion is the engine's.
#include "board/board_canvas.h"

#include "platform/engine.h"

namespace qm {

Vec3 BoardCanvas::screenToWorld(Vec3 screen) const { return engine().screenToWorld(screen); }
Vec3 BoardCanvas::worldToScreen(Vec3 world) const { return engine().worldToScreen(world); }

BoardCanvas* canvasAbove(Element* e) {
  for (; e; e = e->parent())
    if (auto* c = e->getComponent<BoardCanvas>()) return c;
  return nullptr;
}

}  // namespace qm
