#pragma once
// What an animator reports about a state it plays, a transition and a parameter (read by game code and the renderer).
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"

namespace platform {

struct AnimatorStateInfo {
  std::string name;       // empty when there is no such state (no controller, or no next state)
  int shortNameHash = 0;  // Animator::StringToHash(name)
  /// Seconds played divided by length: the integer part counts loops; it keeps growing past 1
  /// for a clip that does not loop (its pose holds at the end).
  float normalizedTime = 0;
  float length = 0;  // seconds of one pass
  float speed = 1;   // the state's speed times its speed parameter
  bool loop = false;
  /// True for the state's own name or "Base Layer.NAME".
  bool IsName(std::string_view stateName) const;
};

struct AnimatorTransitionInfo {
  /// Blend weight of the next state, 0 at the start of the transition and 1 at its end.
  float normalizedTime = 0;
  float duration = 0;  // seconds
};

/// A parameter's current value.
struct AnimatorParameter {
  std::string name;
  int id = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float floatValue = 0;
  int intValue = 0;
  bool boolValue = false;  // bools, and triggers while set
  float dampVelocity = 0;  // of damped float writes, per second
};

}  // namespace platform
