// FadingLevelsCount: unlike Fading it never resets the opacity first and never stops by itself.
#include "feedback/fading_levels_count.h"

#include "platform/element.h"
#include "platform/fade.h"

namespace qm {

Sequence FadingLevelsCount::blink(Element* target) {
  for (;;) {
    co_await fadeOpacity(*target, 1, 0, fadingTime);
    co_await fadeOpacity(*target, 0, 1, fadingTime);
  }
}

void FadingLevelsCount::onEnable() { fading = startSequence(blink(&element())); }

void FadingLevelsCount::StartFading(Element& target) { fading = startSequence(blink(&target)); }

}  // namespace qm
