// The one frame-driven fade: t += dt / duration; value = lerp(from, to, ease(min(t, 1))); it ends on
// the first frame with t >= 1, having written exactly `to`. The glide of a point is the same fade.
//
//   co_await fade(1, 0, 0.5f, [s](float v) { s->setVolume(v); });
//   co_await glide(drop, home, 0.2f, movePiece, {.ease = Ease::InCubic, .fromThisFrame = true});
#pragma once
#include <functional>

#include "platform/math.h"
#include "platform/sequence.h"

namespace qm {

enum class Ease {
  Linear,
  InCubic,  // t³: slow off the mark, fast at the end
};
float eased(Ease ease, float t);

struct FadeOptions {
  Ease ease = Ease::Linear;
  bool unscaled = false;  // unscaled time, for the few fades that must run through a pause
  // Takes its first step on the frame it starts, with that frame's time, instead of the next one.
  bool fromThisFrame = false;
};

// `apply` receives each frame's value. Scaled time unless `unscaled`.
Sequence fade(float from, float to, float durationSec, std::function<void(float)> apply, bool unscaled = false);
Sequence fade(float from, float to, float durationSec, std::function<void(float)> apply, FadeOptions options);
// The same fade for a loop that may stop part way: it ends after the first value for which
// `applyAndGoOn` answers false, or after `to`.
Sequence fadeWhile(float from, float to, float durationSec, std::function<bool(float)> applyAndGoOn,
                   FadeOptions options = {});
// `apply` receives lerp(from, to, u) for each frame's eased progress u; the last value is lerp(from, to, 1).
Sequence glide(Vec3 from, Vec3 to, float durationSec, std::function<void(Vec3)> apply, FadeOptions options = {});

class Element;
// Fades an element's group opacity.
Sequence fadeOpacity(Element& e, float from, float to, float durationSec);
// Scales an element from one uniform local scale to another.
Sequence fadeScale(Element& e, float from, float to, float durationSec);
// A label that pops: it grows from nothing to `scale` times its size over growSec and, once `fadeFrom`
// of the growth is behind it, fades out over fadeSec; it ends when both are done. `progress`, when
// given, follows the growth from 0 to 1, for what starts at a point of it.
Sequence popAndFade(Element& e, float scale, float growSec, float fadeFrom, float fadeSec, FadeOptions options = {},
                    float* progress = nullptr);

}  // namespace qm
