#include "platform/fade.h"

#include <algorithm>

#include "platform/engine.h"

namespace qm {

Sequence fade(float from, float to, float durationSec, std::function<void(float)> apply, bool unscaled) {
  float t = 0;
  for (;;) {
    co_await nextFrame();
    Engine* e = currentEngine();
    float dt = e ? (unscaled ? e->unscaledDeltaTime() : e->deltaTime()) : 0;
    t += durationSec > 0 ? dt / durationSec : 1.f;
    if (t >= 1) {
      apply(to);
      co_return;
    }
    apply(from + (to - from) * t);
  }
}

Sequence fadeOpacity(Element& e, float from, float to, float durationSec) {
  Element* target = &e;
  co_await fade(from, to, durationSec, [target](float v) { target->setOpacity(v); });
}

}  // namespace qm
