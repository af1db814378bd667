#pragma once
// The guidance arrow: turns smoothly towards the current target.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class DirectionalArrowScript : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> target;
  /// Turning rate: the slerp factor per frame is deltaTime * damping, clamped to 1.
  float damping = 5.0f;

  void Update() override;
};
