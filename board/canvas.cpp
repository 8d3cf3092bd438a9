// Canvas: one camera serves every canvas of a screen, so conversion is the engine's.
#include "board/canvas.h"

#include "platform/engine.h"

namespace qm {

Vec3 Canvas::screenToWorld(Vec3 screen) const { return engine().screenToWorld(screen); }
Vec3 Canvas::worldToScreen(Vec3 world) const { return engine().worldToScreen(world); }

Canvas* canvasAbove(Element* e) {
  for (; e; e = e->parent())
    if (auto* c = e->getComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace qm
