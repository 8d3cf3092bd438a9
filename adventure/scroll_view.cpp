// ScrollView: drag, flick and hold at the ends, in canvas units, on unscaled time.
#include "adventure/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "feedback/screen_builder.h"
#include "platform/element.h"
#include "platform/engine.h"

namespace qm {

Json ScrollView::inspect() const {
  return Json{{"offset", offset}, {"maxOffset", maxOffset()}, {"velocity", velocity}, {"held", held_}};
}

float ScrollView::maxOffset() const { return std::max(0.f, contentHeight - element().size().y); }

void ScrollView::scrollTo(float canvasUnits) {
  offset = std::clamp(canvasUnits, 0.f, maxOffset());
  velocity = 0;
  place();
}

void ScrollView::place() {
  if (content) content->setLocalPosition({0, element().size().y * 0.5f + offset, 0});
}

void ScrollView::onPointerDown(const PointerEvent& e) {
  held_ = true;
  moved_ = false;
  velocity = 0;
  pressAt_ = {e.x, e.y};
  lastY_ = e.y;
  lastTime_ = engine().unscaledTime();
}

void ScrollView::onDrag(const PointerEvent& e) {
  if (!held_) return;
  if (std::fabs(e.y - pressAt_.y) > kTapSlopPx || std::fabs(e.x - pressAt_.x) > kTapSlopPx) moved_ = true;
  const float s = engine().canvasScale();
  // Dragging up (screen y grows) brings later rows in: the offset grows.
  float dy = (e.y - lastY_) / s;
  offset = std::clamp(offset + dy, 0.f, maxOffset());
  double now = engine().unscaledTime();
  double dt = now - lastTime_;
  if (dt > 1e-4) velocity = static_cast<float>(dy / dt);
  lastY_ = e.y;
  lastTime_ = now;
  place();
}

void ScrollView::onPointerUp(const PointerEvent& e) {
  if (!held_) return;
  held_ = false;
  if (!moved_) {
    velocity = 0;
    if (onTap) onTap({e.x, e.y});
    return;
  }
  // A finger that stopped before lifting leaves no flick.
  if (engine().unscaledTime() - lastTime_ > 0.1) velocity = 0;
}

void ScrollView::update() {
  float dt = engine().unscaledDeltaTime();
  if (!held_ && velocity != 0) {
    offset += velocity * dt;
    velocity *= std::pow(1 - kDecelerationPerSec, dt);
    if (std::fabs(velocity) < 5) velocity = 0;
    if (offset <= 0 || offset >= maxOffset()) velocity = 0;
  }
  // Content that shrank under a resting list leaves no empty space below its end.
  if (!held_) offset = std::clamp(offset, 0.f, maxOffset());
  place();
}

ScrollList addScrollList(const ScreenBuilder& b, Element& parent, const std::string& name,
                         const std::string& contentName, Vec2 size, float radius, Vec3 at) {
  Element& viewport = b.node(parent, name, size, at);
  viewport.isMask = true;
  viewport.setSprite(b.roundedShape(size, radius));
  viewport.raycastTarget = true;
  Element& content = b.node(viewport, contentName, {size.x, 0});
  auto& scroll = viewport.addComponent<ScrollView>();
  scroll.content = &content;
  return {viewport, content, scroll};
}

}  // namespace qm
