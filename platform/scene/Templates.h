#pragma once
// Resource templates (content/templates/NAME.json) instantiated by name at run time.
#include <string_view>

namespace platform {

class GameObject;

class Templates {
 public:
  /// Builds the template into the current scene (under parent when given) and returns its root;
  /// its behaviours wake at once. nullptr, with the error logged, when it is missing or malformed.
  static GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
};

}  // namespace platform
