// The spring press: the button's parent shrinks to 0.9 while the finger is down.
#pragma once
#include "platform/component.h"

namespace qm {

class SpringButton : public Component {
 public:
  const char* className() const override { return "SpringButton"; }
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
};

}  // namespace qm
