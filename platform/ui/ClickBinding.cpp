/*
 * Registers a button binding's fields and argument kinds by name, and picks the one stored value
 * that goes with the call. The kind alone decides: with Int chosen, the float, bool and string
 * fields keep their values but are not passed.
 */
#include "platform/ui/ClickBinding.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_ENUM(ClickBinding::Argument) {
  e.Value("None", ClickBinding::Argument::None);
  e.Value("Int", ClickBinding::Argument::Int);
  e.Value("Float", ClickBinding::Argument::Float);
  e.Value("Bool", ClickBinding::Argument::Bool);
  e.Value("String", ClickBinding::Argument::String);
}

DOORSTEP_RECORD(ClickBinding) {
  r.Field("target", &ClickBinding::target);
  r.Field("component", &ClickBinding::component);
  r.Field("method", &ClickBinding::method);
  r.Field("argument", &ClickBinding::argument);
  r.Field("intArgument", &ClickBinding::intArgument);
  r.Field("floatArgument", &ClickBinding::floatArgument);
  r.Field("boolArgument", &ClickBinding::boolArgument);
  r.Field("stringArgument", &ClickBinding::stringArgument);
}

MethodArg ClickBinding::Arg() const {
  switch (argument) {
    case Argument::None: return {};
    case Argument::Int: return intArgument;
    case Argument::Float: return floatArgument;
    case Argument::Bool: return boolArgument;
    case Argument::String: return stringArgument;
  }
  // Reached when the stored number matches no enumerator, for example 9 cast to Argument; the
  // result is then the same as for None.
  return {};
}

}  // namespace platform
