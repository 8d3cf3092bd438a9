// WindowPopIn: a shown window fades in while its card grows to full size.
#include "feedback/window_pop_in.h"

#include "platform/element.h"
#include "platform/fade.h"

namespace qm {

namespace {

// The pop is a drawing scale (the animator's) unless the element's animator is playing a state of
// its own: what the window shows is made once at full size and drawn smaller for a moment, not made
// again at each size on the way.
void popScale(Element& e, float k) {
  if (e.animator && e.animator->playing) {
    e.setLocalScale(k);
    return;
  }
  if (!e.animator) e.animator.emplace();
  e.animator->scaleMul = k;
}

}  // namespace

void WindowPopIn::onEnable() {
  stopAllSequences();
  element().setOpacity(0);
  popScale(card_ ? *card_ : element(), 0.9f);
  startSequence(popIn());
}

Sequence WindowPopIn::popIn() {
  Element* window = &element();
  Element* card = card_ ? card_ : window;
  co_await fade(
      0, 1, 0.3f,
      [window, card](float t) {
        window->setOpacity(t);
        popScale(*card, 0.9f + 0.1f * t);
      },
      true);  // a window over a paused board still opens
}

}  // namespace qm
