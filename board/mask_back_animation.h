// The start-place backing's "MaskBack" flash: it pops up from nothing to full size.
#pragma once
#include "platform/component.h"

namespace qm {

// The animator state only says that the flash plays and for how long; this drives the backing's own
// scale and opacity from it, as an animation clip owns the properties it animates.
class MaskBackAnimation : public Component {
 public:
  const char* className() const override { return "MaskBackAnimation"; }
  void update() override;
  static constexpr const char* kState = "MaskBack";
};

}  // namespace qm
