#pragma once
// Settings of the analytics stand-ins (resources/AnalyticsSdk.json): how long their start-ups take
// and how they end, so the game's failure paths can be played.
#include <string>
#include <vector>

namespace platform {

struct AnalyticsSdkSettings {
  /// Unscaled seconds the push-messaging service's dependency check takes; 0 or more.
  float dependencyLatency = 0.25f;
  /// How that check ends: "Available", or a failure ("Missing", "Disabled", ... see DependencyStatus).
  std::string dependencyStatus = "Available";
  /// Unscaled seconds the app-events SDK takes to initialise; 0 or more.
  float appEventsInitLatency = 0.25f;
  /// The app-events SDK reports itself not initialised after its start-up.
  bool appEventsInitFails = false;

  /// Resets every field that is out of range to its default; says what was wrong (empty: nothing).
  std::vector<std::string> KeepValid();
  /// The resource with its --setting overrides, checked; a fault costs one log line and keeps
  /// the defaults of what it touched.
  static AnalyticsSdkSettings Load();
};

}  // namespace platform
