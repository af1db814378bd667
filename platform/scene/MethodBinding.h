#pragma once
// A method of a scene object bound by name in a content file (button presses, events).
//
// In a scene file: {"target": "menu", "method": "Play", "argument": 2}; the loader refuses a
// target without a behaviour that registers the method, or an argument that does not fit it.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace platform {

struct MethodBinding {
  Ref<GameObject> target;
  std::string method;
  MethodArg argument;

  /// Sends the method to the target's behaviours; false when the target is gone or nothing received it.
  bool Invoke() const;
  bool isBound() const { return target && !method.empty(); }
};

}  // namespace platform
