// Windows fade in over 0.3 s and pop from 0.9 to full size, each time they are shown.
#pragma once
#include "platform/component.h"

namespace qm {

class Element;

// Fades its own element and pops `card` (the element itself when none). Windows open over frozen
// play (time scale 0), so this runs in unscaled time.
class WindowPopIn : public Component {
 public:
  explicit WindowPopIn(Element* card = nullptr) : card_(card) {}
  const char* className() const override { return "WindowPopIn"; }
  void onEnable() override;

 private:
  Sequence popIn();
  Element* card_;
};

}  // namespace qm
