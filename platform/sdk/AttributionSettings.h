#pragma once
// Settings of the install-attribution stand-in (resources/AttributionSdk.json): how long a click
// takes to come back as a store link, whether it ever does, and what that link looks like.
#include <string>
#include <vector>

namespace platform {

struct AttributionSettings {
  /// Unscaled seconds from a click to its store link; 0 or more.
  float linkLatency = 0.25f;
  /// Every click fails: no link ever comes (the promotion's failure path).
  bool linkFails = false;
  /// The store link made for an app id; "{id}" stands for it.
  std::string storeLink = "https://play.google.com/store/apps/details?id={id}&hl=en";

  /// Resets every field that is out of range to its default; says what was wrong (empty: nothing).
  std::vector<std::string> KeepValid();
  /// The resource with its --setting overrides, checked; a fault costs one log line and keeps
  /// the defaults of what it touched.
  static AttributionSettings Load();
};

}  // namespace platform
