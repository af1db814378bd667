#pragma once
// Keeps the camera at a fixed offset from its target, easing after it, looking at it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class FollowCamera : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> target;
  /// Where the camera sits relative to the target, in world axes.
  platform::Vector3 offset{0, 10, -10};
  /// How quickly the camera catches up, per second; 0 snaps.
  float smoothing = 6.0f;

  void Start() override;
  void LateUpdate() override;
};
