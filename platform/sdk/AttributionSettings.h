#pragma once
// How the attribution stand-in behaves, from the settings resource "AttributionSdk".
#include <string>

namespace platform {

struct AttributionSettings {
  /// Unscaled seconds from a click to its store link.
  float linkLatency = 0.25f;
  /// Every click fails: no link ever comes (the failure path of the promotion).
  bool linkFails = false;
  /// The store link made for an app id; "{id}" stands for it.
  std::string storeLink = "https://play.google.com/store/apps/details?id={id}&hl=en";

  /// Empty when usable; otherwise what is wrong.
  std::string Check() const;
  /// AttributionSdk.json when the content has one (after one line, these defaults when it is faulty).
  static AttributionSettings Load();
};

}  // namespace platform
