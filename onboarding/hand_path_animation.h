// The tutorial hand's "hand" animation: it presses at the piece, slides to the hole, lifts, and again.
#pragma once
#include "platform/component.h"

namespace qm {

// The animator state only says that "hand" plays and for how long; this drives the hand's position
// (between HandHandler's start and end points) and its opacity from it, as an animation clip owns
// the properties it animates. Switching the animator off leaves the hand where it is.
class HandPathAnimation : public Component {
 public:
  const char* className() const override { return "HandPathAnimation"; }
  void update() override;

  static constexpr const char* kState = "hand";
  static constexpr float kCycleSec = 2.4f;
  // Where the hand is in its cycle: opacity and the share of the way travelled, as a pure function
  // of the time into the cycle.
  struct Pose {
    float opacity = 0;
    float along = 0;
  };
  static Pose poseAt(float secondsIntoCycle);
};

}  // namespace qm
