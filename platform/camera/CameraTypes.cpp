/*
 * Enters the camera brain, the transposer and the virtual camera in the type registry, so scenes
 * can use them.
 */
#include "platform/camera/CameraTypes.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTransposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterCameraTypes() {
  DOORSTEP_REGISTER(CameraBrain);
  DOORSTEP_REGISTER(CameraTransposer);
  DOORSTEP_REGISTER(VirtualCamera);
}

}  // namespace platform
