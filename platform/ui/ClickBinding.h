#pragma once
// One entry of a button's onClick list, set in scene files: call METHOD on TARGET, with an optional argument.
#include <string>

#include "platform/core/Reflection.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;

struct ClickBinding {
  enum class Argument { None = 0, Int, Float, Bool, String };

  /// The object whose behaviour is called; a binding whose target is gone is skipped.
  Ref<GameObject> target;
  /// Registered class name of the behaviour to call; empty: the first behaviour of the target
  /// (in component order) that registers the method.
  std::string component;
  std::string method;
  /// Which of the values below is passed.
  Argument argument = Argument::None;
  int intArgument = 0;
  float floatArgument = 0.0f;
  bool boolArgument = false;
  std::string stringArgument;

  MethodArg Arg() const;
};

}  // namespace platform
