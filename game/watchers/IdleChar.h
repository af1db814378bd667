#pragma once
// Shows one idle variant on a standing character: sets "IdleAnimation" once, before the first frame.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
}

class IdleChar : public platform::Behaviour {
 public:
  std::int32_t idleAnimNumber = 0;

  void Start() override;

 private:
  platform::Ref<platform::Animator> animator;
  std::int32_t idleAnimationID = 0;
};
