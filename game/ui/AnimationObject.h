#pragma once
// Switches its own scene object off when an animation event or a button asks.
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

class AnimationObject : public platform::Behaviour {
 public:
  void DisableObject();
  /// Switches the object off after 5 scaled seconds (not if it is switched off first).
  void DisableWithDelay();

 private:
  platform::Routine DisableObject_();
};
