#pragma once
// Settings of the ad network stand-in (resources/AdSdk.json): timings, fill, forced failures and
// the reward, so every path of the ad controller can be played.
#include <array>
#include <string>
#include <vector>

namespace platform {

struct AdSdkSettings {
  /// Unscaled seconds until initialisation completes; below 0 it never does (no ad ever loads).
  float initLatency = 0.5f;
  /// Unscaled seconds one load takes (counted from initialisation for a load asked before it); 0 or more.
  float loadLatency = 1.0f;
  /// Chance that a load fills, 0..1, drawn from the SDKs' own stream; the rest fail with noFillMessage.
  float fillRate = 1.0f;
  std::string noFillMessage = "No fill";
  /// Not empty: every load fails with this message.
  std::string loadFailureMessage;
  /// Not empty: every rewarded show fails with this message.
  std::string showFailureMessage;
  /// Unscaled seconds a full-screen ad stays up in a headless run; 0 or more.
  float showSeconds = 5.0f;
  /// Unscaled seconds before a full-screen ad's close button shows; 0 or more.
  float closeButtonDelay = 2.0f;
  double rewardAmount = 10.0;
  std::string rewardType = "coins";
  /// The devices the network serves test ads to: 32 upper-case hexadecimal digits each.
  std::array<std::string, 2> testDeviceIds{"3F1A9C2E7B4D8A6F0E5C1B9D2A7F4E38", "C7E2B94A1D6F83052E9A7C4B1F6D08E3"};

  /// Resets every field that is out of range to its default; says what was wrong (empty: nothing).
  std::vector<std::string> KeepValid();
  /// The resource with its --setting overrides, checked; a fault costs one log line and keeps
  /// the defaults of what it touched.
  static AdSdkSettings Load();
};

}  // namespace platform
