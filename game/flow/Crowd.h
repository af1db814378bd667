#pragma once
// Bystanders at the exit that leave for good once the player is far enough away.
#include "platform/core/Behaviour.h"

class Crowd : public platform::Behaviour {
 public:
  /// World units.
  float disableDistance = 15.0f;

  void FixedUpdate() override;

 private:
  bool crowdState = true;
};
