#pragma once
// A module of the program's own (a shared library built beside it, such as the window libraries):
// loaded when first needed, so that a run that never needs it never loads its libraries.
#include <string>

namespace platform {

class Module {
 public:
  /// The address of `entry` in the module `fileName` beside the program. Never unloaded: what it
  /// made may live until the process ends. nullptr with a one-line reason in error.
  static void* Find(const std::string& fileName, const std::string& entry, std::string& error);
};

}  // namespace platform
