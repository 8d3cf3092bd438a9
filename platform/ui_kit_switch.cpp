// The switch look: a toggle reads as on only by the picture it wears.
#include "platform/ui_kit_switch.h"

#include "platform/element.h"

namespace qm::ui {

void SwitchLook::show(Element* toggle, bool isOn) const {
  if (toggle) toggle->setSprite(isOn ? on : off);
}

bool SwitchLook::showsOn(const Element* toggle) const { return toggle && on && toggle->sprite() == on; }

}  // namespace qm::ui
