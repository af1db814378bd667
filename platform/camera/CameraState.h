#pragma once
// What a virtual camera builds each frame, stage by stage, before the main camera takes it.
#include "platform/core/Math.h"

namespace platform {

/// The stages of a virtual camera's pipeline, in the order they run.
enum class CameraStage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };

struct CameraState {
  /// World position the body stage placed the camera at.
  Vector3 rawPosition{};
  Quaternion rawOrientation = Quat::identity;
  /// The point the aim stage looked at (valid when hasLookAt).
  Vector3 referenceLookAt{};
  bool hasLookAt = false;
};

}  // namespace platform
