// FadeInOnEnable: the window appears from transparent each time it opens.
#include "feedback/fade_in_on_enable.h"

#include "platform/element.h"
#include "platform/fade.h"

namespace qm {

void FadeInOnEnable::onEnable() {
  if (!isFadeIn) return;
  element().setOpacity(0);
  startSequence(fadeOpacity(element(), 0, 1, fadingTime));
}

Sequence FadeInOnEnable::fadeOutThenHide() {
  co_await fadeOpacity(element(), 1, 0, fadingTime);
  element().setActive(false);
}

void FadeInOnEnable::FadeOutAndDisable() { startSequence(fadeOutThenHide()); }

}  // namespace qm
