// The one frame-driven fade: t += dt / duration; value = lerp(from, to, min(t, 1)); it ends on the
// first frame with t >= 1, having written exactly `to`.
#pragma once
#include <functional>

#include "platform/sequence.h"

namespace qm {

// `apply` receives each frame's value. Scaled time unless `unscaled`.
Sequence fade(float from, float to, float durationSec, std::function<void(float)> apply, bool unscaled = false);

class Element;
// Fades an element's group opacity.
Sequence fadeOpacity(Element& e, float from, float to, float durationSec);

}  // namespace qm
