#pragma once
// The body stage of a virtual camera: sits at a fixed offset from the follow target, damped per axis.
#include "platform/camera/CameraState.h"
#include "platform/core/Behaviour.h"

namespace platform {

class CameraTransposer : public Behaviour {
 public:
  /// Where the camera sits relative to the follow target, in world axes (metres).
  Vector3 followOffset{0, 10, -10};
  /// Seconds for the camera to close most of a gap along each world axis; 0 follows at once.
  float xDamping = 0.0f;
  float yDamping = 0.0f;
  float zDamping = 0.0f;

  /// Places state.rawPosition for this frame; the first call after Reset snaps.
  void MutateCameraState(CameraState& state, const Vector3& targetPosition, float deltaTime);
  /// Forgets the previous position, so the next frame snaps to the offset.
  void Reset() { hasPrevious_ = false; }

 private:
  Vector3 previous_{};
  bool hasPrevious_ = false;
};

}  // namespace platform
