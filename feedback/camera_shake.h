// The camera shake: a random jolt each frame for a while, then the camera back where it was.
#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class CameraShake : public Component {
 public:
  const char* className() const override { return "CameraShake"; }
  Json inspect() const override;
  void awake() override;
  void update() override;
  void onDestroy() override;

  void ShakeCamera(float shakePwr, float shakeDur);

  float shakeTimer = -1;
  float shakeAmount = 0;
  Vec3 startPos{};

  // The screen's shake, for callers that have no other way to it; cleared when it goes.
  static inline CameraShake* myCameraShake = nullptr;
};

}  // namespace qm
