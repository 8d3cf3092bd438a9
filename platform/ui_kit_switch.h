// How a switch's toggle shows on or off: one pair of pictures serves every switch on every screen.
#pragma once
#include "platform/texture_fwd.h"

namespace qm {

class Element;

namespace ui {

struct SwitchLook {
  SpritePtr on, off;
  // A missing toggle is left alone.
  void show(Element* toggle, bool isOn) const;
  // False without a toggle, or while the look has no on picture.
  bool showsOn(const Element* toggle) const;
};

}  // namespace ui
}  // namespace qm
