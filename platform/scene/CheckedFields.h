#pragma once
// What the load-time checks look at in a component class, worked out once per class.
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {

struct CheckedFields {
  /// Number fields with a range, bases first.
  std::vector<const FieldInfo*> ranged;
  /// References a scene must set, or whose target must carry a certain component; bases first.
  std::vector<const FieldInfo*> marked;
  /// The class in its line of bases that allows one component per object, or nullptr.
  const TypeInfo* onePerObject = nullptr;

  /// Kept until the registry gains a type (a base registered late changes what a class inherits).
  static const CheckedFields& Of(const TypeInfo& type);
};

}  // namespace platform
