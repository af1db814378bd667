#pragma once
// How the analytics and push-messaging service's dependency check ended: available, or why not.
#include <optional>
#include <string_view>

namespace platform {

enum class DependencyStatus {
  Available = 0,
  Disabled,
  Invalid,
  Missing,
  Permission,
  Updating,
  UpdateRequired,
  Other,
};

/// "Available", "Missing", ... (the names a settings file uses).
std::string_view DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

}  // namespace platform
