/*
 * Translates dependency statuses to and from their settings-file names through one shared table.
 */
#include "platform/sdk/DependencyStatus.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// Keep the size equal to the number of rows: a spare slot would be zero-filled and pair Available
// with an empty name.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::Disabled, "Disabled"},
    {DependencyStatus::Invalid, "Invalid"},
    {DependencyStatus::Missing, "Missing"},
    {DependencyStatus::Permission, "Permission"},
    {DependencyStatus::Updating, "Updating"},
    {DependencyStatus::UpdateRequired, "UpdateRequired"},
    {DependencyStatus::Other, "Other"},
}};

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  for (const auto& [s, name] : kNames)
    if (s == status) return name;
  return "Other";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [s, n] : kNames)
    if (n == name) return s;
  // Unlike the "Other" fallback above, an unknown name yields nothing, which lets KeepValid report
  // it.
  return std::nullopt;
}

}  // namespace platform
