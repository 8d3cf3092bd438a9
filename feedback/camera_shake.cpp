// CameraShake: the jolts walk from wherever the camera is, so the rest position is remembered at creation.
#include "feedback/camera_shake.h"

#include "platform/engine.h"

namespace qm {

void CameraShake::awake() {
  myCameraShake = this;
  startPos = engine().cameraPosition();
}

Json CameraShake::inspect() const {
  return Json{{"shakeTimer", shakeTimer}, {"shakeAmount", shakeAmount}, {"startPos", {startPos.x, startPos.y, startPos.z}}};
}

void CameraShake::ShakeCamera(float shakePwr, float shakeDur) {
  shakeAmount = shakePwr;
  shakeTimer = shakeDur;
}

void CameraShake::update() {
  Engine& e = engine();
  if (shakeTimer >= 0) {
    auto [ux, uy] = e.random().insideUnitCircle();
    Vec3 p = e.cameraPosition();
    e.setCameraPosition({p.x + 0.3f * ux * shakeAmount, p.y + uy * shakeAmount, p.z});
    shakeTimer -= e.deltaTime();
  } else {
    e.setCameraPosition(startPos);
  }
}

void CameraShake::onDestroy() {
  // The camera outlives the screen: a shake cut short must not leave the next screen off centre.
  if (element().engine()) engine().setCameraPosition(startPos);
  if (myCameraShake == this) myCameraShake = nullptr;
}

}  // namespace qm
