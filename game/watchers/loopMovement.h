#pragma once
// Makes a light's range pulse between two values.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Light;
}

class loopMovement : public platform::Behaviour {
 public:
  float startValue = 0;
  float endvalue = 0;
  platform::Ref<platform::Light> light_;
  /// Radians per second; one full swing takes pi / speed seconds.
  float speed = 1;

  void Update() override;

 private:
  float time_ = 0;
};
