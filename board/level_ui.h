// Small steps the classic level controller's flows take on elements that may be absent.
#pragma once
#include <string>

#include "platform/element.h"

namespace qm::levelui {

inline void setText(Element* e, const std::string& t) {
  if (e) e->setText(t);
}
inline void setSlider(Element* e, float v) {
  if (e) e->setSliderValue(v);
}

}  // namespace qm::levelui
