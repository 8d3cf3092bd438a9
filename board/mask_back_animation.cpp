// MaskBackAnimation: an overshooting pop, 0 → 1.15 → 1, at full opacity.
#include "board/mask_back_animation.h"

#include "platform/element.h"

namespace qm {

void MaskBackAnimation::update() {
  Element& e = element();
  if (!e.animator || e.animator->current != kState) return;
  auto& a = *e.animator;
  if (!a.playing) {
    // Switched off mid-flash (a press): the backing keeps what the press gave it.
    if (a.t > 0 && e.localScale().x > 0 && e.localScale().x != 1) e.setLocalScale(1.f);
    return;
  }
  float dur = 0.45f;
  for (auto& s : a.states)
    if (s.name == kState && s.durationSec > 0) dur = s.durationSec;
  float u = clamp01(a.t / dur);
  float scale = u < 0.6f ? 1.15f * (u / 0.6f) : 1.15f - 0.15f * ((u - 0.6f) / 0.4f);
  e.setLocalScale(scale);
  e.setOpacity(1);
}

}  // namespace qm
