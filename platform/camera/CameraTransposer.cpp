/*
 * Eases the camera towards the target position plus the offset, each world axis with its own
 * damping. The eased position carries over between calls, so frames build on one another until a
 * reset.
 */
#include "platform/camera/CameraTransposer.h"

#include <cmath>

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(CameraTransposer) {
  r.Field("followOffset", &CameraTransposer::followOffset)
      .Field("xDamping", &CameraTransposer::xDamping)
      .Field("yDamping", &CameraTransposer::yDamping)
      .Field("zDamping", &CameraTransposer::zDamping);
}

namespace {
// Exponential approach: the same share of the gap closes per second at any frame time.
float Damp(float from, float to, float damping, float deltaTime) {
  if (damping <= 0.0f) return to;
  // With damping 0.5 and a 0.5 s frame, exp(-1) or about 0.37 of the gap remains: 0 towards 10
  // gives about 6.3.
  return to + (from - to) * std::exp(-deltaTime / damping);
}
}  // namespace

void CameraTransposer::MutateCameraState(CameraState& state, const Vector3& targetPosition, float deltaTime) {
  const Vector3 wanted = targetPosition + followOffset;
  if (!hasPrevious_) {
    previous_ = wanted;
    hasPrevious_ = true;
  } else {
    previous_ =
        Vector3(Damp(previous_.x, wanted.x, xDamping, deltaTime), Damp(previous_.y, wanted.y, yDamping, deltaTime),
                Damp(previous_.z, wanted.z, zDamping, deltaTime));
  }
  state.rawPosition = previous_;
}

}  // namespace platform
