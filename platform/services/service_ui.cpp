// Element builders for the services' screens.
#include "platform/services/service_ui.h"

#include <algorithm>

#include "platform/engine.h"

namespace qm {

// Runs on awake and again on each update, so a resized window or moved camera is followed.
// Dividing by the canvas scale turns screen units into canvas units: 2160 wide at scale 2 gives
// 1080.
void FullScreenLayer::fit() {
  Engine& e = engine();
  float k = e.canvasScale();
  element().setPosition(e.screenToWorld({e.screenWidth() * 0.5f, e.screenHeight() * 0.5f, 0}));
  element().setSize({e.screenWidth() / k, e.screenHeight() / k});
}

Element& addFullScreenLayer(Engine& engine, const std::string& name, Color background) {
  Element& layer = engine.persistentRoot().addChild(name);
  layer.drawBackground = true;
  layer.setColor(background);
  // Makes the layer itself a pointer target, which is how it keeps input from what lies beneath.
  layer.raycastTarget = true;
  layer.addComponent<FullScreenLayer>();
  return layer;
}

Element& addContentBox(Element& layer) {
  Element& box = layer.addChild("Content");
  box.setSize({kContentWidth, kContentHeight});
  Vec2 room = layer.size();
  // The 1 keeps the box from growing on large screens. A 1920 × 1080 layer gives min(1, 1.78,
  // 0.5625), so the height decides. The scale is worked out once, from the layer's size at this
  // call.
  box.setLocalScale(std::min({1.f, room.x / kContentWidth, room.y / kContentHeight}));
  return box;
}

Element& addPanel(Element& parent, const std::string& name, Vec3 localPos, Vec2 size, Color color, float radius) {
  return ui::panel(parent, name, size, localPos, color, radius);
}

Element& addLabel(Element& parent, const std::string& name, const std::string& text, Vec3 localPos, Vec2 size,
                  float fontSize, Color color, bool bold) {
  return ui::text(parent, name, text, fontSize, size, localPos, color, bold);
}

Element& addButton(Element& parent, const std::string& name, const std::string& text, Vec3 localPos, Vec2 size,
                   Color background, Color ink, std::function<void()> onClick) {
  // A radius of half the height rounds the ends fully.
  Element& b = addPanel(parent, name, localPos, size, background, size.y * 0.5f);
  b.raycastTarget = true;
  b.onClick = std::move(onClick);
  addLabel(b, name + "Label", text, {}, size, 56, ink);
  return b;
}

}  // namespace qm
