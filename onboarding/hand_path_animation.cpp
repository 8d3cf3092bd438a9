// HandPathAnimation: fade in at the piece, glide to the hole, fade out, rest.
#include "onboarding/hand_path_animation.h"

#include <cmath>

#include "platform/element.h"
#include "state/global_state.h"

namespace qm {

namespace {
// Turns the animator's clock into a pose and writes it to the hand each frame. The pose depends on
// the time alone and the end points are read from shared statics, so moving them redirects the
// hand in mid-cycle.
constexpr float kFadeIn = 0.25f, kMove = 1.2f, kFadeOut = 0.25f;

float easeInOut(float u) { return u * u * (3 - 2 * u); }
}  // namespace

HandPathAnimation::Pose HandPathAnimation::poseAt(float s) {
  s = std::fmod(std::max(s, 0.f), kCycleSec);
  if (s < kFadeIn) return {s / kFadeIn, 0};
  s -= kFadeIn;
  if (s < kMove) return {1, easeInOut(s / kMove)};
  s -= kMove;
  if (s < kFadeOut) return {1 - s / kFadeOut, 1};
  // The last 0.7 s of the cycle (2.4 − 0.25 − 1.2 − 0.25) stay invisible, which hides the jump
  // back.
  return {0, 1};
}

void HandPathAnimation::update() {
  Element& hand = element();
  if (!hand.animator || !hand.animator->playing || hand.animator->current != kState) return;
  Pose pose = poseAt(hand.animator->t);
  Vec2 a = HandHandlerStatics::startPoint, b = HandHandlerStatics::endPoint;
  hand.setPosition({a.x + (b.x - a.x) * pose.along, a.y + (b.y - a.y) * pose.along, hand.position().z});
  hand.setOpacity(pose.opacity);
}

}  // namespace qm
