// Particle effects as a pure function of style, seed and time: what to draw at time t.
#pragma once
#include <vector>

#include "platform/element.h"

namespace qm {

struct ParticleShape {
  enum Kind { Rect, Star, Circle } kind = Rect;
  Vec2 center;        // screen pixels from the lower left
  Vec2 size;          // full width and height in pixels
  float rotationDeg = 0;
  Color color;
};

// `area` is the effect element's rectangle on the screen; `trail` the trail's points already on
// the screen, oldest first. Nothing when the effect is not playing.
std::vector<ParticleShape> particleShapes(const ParticleInfo& p, Rect area, float canvasScale,
                                          const std::vector<Vec2>& trail);

}  // namespace qm
