// A vertical scroll area: the finger drags the content, a flick carries on and slows down, the ends hold;
// a press and release that barely moves is a tap, handed to the owner with its screen point.
#pragma once
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;
struct ScreenBuilder;

class ScrollView : public Component {
 public:
  // Movement under this many screen pixels still counts as a tap.
  static constexpr float kTapSlopPx = 24;
  // A flick loses this share of its speed each second.
  static constexpr float kDecelerationPerSec = 0.95f;

  const char* className() const override { return "ScrollView"; }
  Json inspect() const override;
  void update() override;
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  // The content's top sits at the viewport's top when the offset is 0; the offset grows downwards.
  Element* content = nullptr;
  float contentHeight = 0;  // canvas units
  float offset = 0;         // canvas units scrolled
  float velocity = 0;       // canvas units per second
  std::function<void(Vec2 screenPoint)> onTap;

  float maxOffset() const;
  void scrollTo(float canvasUnits);

 private:
  void place();
  bool held_ = false;
  bool moved_ = false;
  Vec2 pressAt_{};
  float lastY_ = 0;
  double lastTime_ = 0;
};

// A list a drag scrolls: a rounded window of `size` (it takes the drag) onto a column of rows that
// starts empty; rows go into `content`.
struct ScrollList {
  Element& viewport;
  Element& content;
  ScrollView& scroll;
};
ScrollList addScrollList(const ScreenBuilder& b, Element& parent, const std::string& name,
                         const std::string& contentName, Vec2 size, float radius, Vec3 at = {});

}  // namespace qm
