#pragma once
// Follows the player's horizontal position at a fixed height.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class Tracker : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> player;
  /// World height in metres.
  float hight = 1.0f;

  void FixedUpdate() override;
};
