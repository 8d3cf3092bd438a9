/*
 * Turns a stretch of game time into one callback value per frame. The work happens in fadeWhile,
 * which adds up frame time and calls back; fade, glide and the element helpers wrap it with
 * callbacks of their own. The helpers hold bare pointers, so an element must outlive its sequence.
 */
#include "platform/fade.h"

#include <algorithm>

#include "platform/element.h"
#include "platform/engine.h"

namespace qm {

float eased(Ease ease, float t) {
  switch (ease) {
    case Ease::InCubic: return t * t * t;
    case Ease::Linear: break;
  }
  return t;
}

Sequence fadeWhile(float from, float to, float durationSec, std::function<bool(float)> applyAndGoOn, FadeOptions o) {
  float t = 0;
  for (bool first = true;; first = false) {
    // With fromThisFrame the first pass skips the wait; later passes must wait, or the loop would
    // run to its end within one frame.
    if (!first || !o.fromThisFrame) co_await nextFrame();
    Engine* e = currentEngine();
    float dt = e ? (o.unscaled ? e->unscaledDeltaTime() : e->deltaTime()) : 0;
    // A zero or negative duration jumps straight to the end. With 0.5 s and frames of 0.1 s, t
    // grows by 0.2, so a linear fade from 1 to 0 first gives 0.8.
    t += durationSec > 0 ? dt / durationSec : 1.f;
    if (t >= 1) {
      applyAndGoOn(to);
      co_return;
    }
    if (!applyAndGoOn(from + (to - from) * eased(o.ease, t))) co_return;
  }
}

Sequence fade(float from, float to, float durationSec, std::function<void(float)> apply, FadeOptions o) {
  return fadeWhile(from, to, durationSec, [apply = std::move(apply)](float v) {
    apply(v);
    return true;
  }, o);
}

Sequence fade(float from, float to, float durationSec, std::function<void(float)> apply, bool unscaled) {
  return fade(from, to, durationSec, std::move(apply), FadeOptions{.unscaled = unscaled});
}

Sequence glide(Vec3 from, Vec3 to, float durationSec, std::function<void(Vec3)> apply, FadeOptions o) {
  return fade(0, 1, durationSec, [from, to, apply = std::move(apply)](float u) { apply(lerp(from, to, u)); }, o);
}

Sequence fadeOpacity(Element& e, float from, float to, float durationSec) {
  Element* target = &e;
  co_await fade(from, to, durationSec, [target](float v) { target->setOpacity(v); });
}

Sequence fadeScale(Element& e, float from, float to, float durationSec) {
  Element* target = &e;
  co_await fade(from, to, durationSec, [target](float v) { target->setLocalScale(v); });
}

Sequence popAndFade(Element& e, float scale, float growSec, float fadeFrom, float fadeSec, FadeOptions o,
                    float* progress) {
  // Lives in this coroutine's frame, which the co_await below keeps alive while both callbacks use
  // it.
  float own = 0;
  float* p = progress ? progress : &own;
  Element* target = &e;
  Sequence grow = fade(0, 1, growSec, [target, p, scale](float t) {
    *p = t;
    target->setLocalScale(scale * t);
  }, o);
  auto fadeDue = [p, fadeFrom] { return *p >= fadeFrom; };
  Sequence both = all(std::move(grow), when(fadeDue, fadeOpacity(e, 1, 0, fadeSec)));
  co_await both;
}

}  // namespace qm
