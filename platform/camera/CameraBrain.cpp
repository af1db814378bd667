#include "platform/camera/CameraBrain.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace platform {

DOORSTEP_TYPE(CameraBrain) {}

VirtualCamera* CameraBrain::activeVirtualCamera() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* vcam : VirtualCamera::All())
    if (!best || vcam->priority > best->priority) best = vcam;
  return best;
}

// The first frame already shows the camera in place, not easing in from the scene's placement.
void CameraBrain::Start() { Apply(0.0f); }

void CameraBrain::LateUpdate() { Apply(Time::deltaTime()); }

void CameraBrain::Apply(float deltaTime) {
  VirtualCamera* vcam = activeVirtualCamera();
  if (!vcam) return;
  const CameraState& state = vcam->UpdateCameraState(deltaTime);
  transform().SetPositionAndRotation(state.rawPosition, state.rawOrientation);
}

}  // namespace platform
