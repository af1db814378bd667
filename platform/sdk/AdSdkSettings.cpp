#include "platform/sdk/AdSdkSettings.h"

#include <cmath>

#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/SettingsCheck.h"

namespace platform {
namespace {

// Lower-case digits are refused as well: "3f" at the start fails where "3F" passes.
bool IsDeviceId(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

DOORSTEP_RECORD(AdSdkSettings) {
  r.Field("initLatency", &AdSdkSettings::initLatency)
      .Field("loadLatency", &AdSdkSettings::loadLatency)
      .Field("fillRate", &AdSdkSettings::fillRate)
      .Field("noFillMessage", &AdSdkSettings::noFillMessage)
      .Field("loadFailureMessage", &AdSdkSettings::loadFailureMessage)
      .Field("showFailureMessage", &AdSdkSettings::showFailureMessage)
      .Field("showSeconds", &AdSdkSettings::showSeconds)
      .Field("closeButtonDelay", &AdSdkSettings::closeButtonDelay)
      .Field("rewardAmount", &AdSdkSettings::rewardAmount)
      .Field("rewardType", &AdSdkSettings::rewardType)
      .Field("testDeviceIds", &AdSdkSettings::testDeviceIds);
}

// Each faulty field is reset by itself, so one bad value does not cost the others their settings.
// The returned texts name the fields that were reset.
std::vector<std::string> AdSdkSettings::KeepValid() {
  const AdSdkSettings defaults;
  SettingsCheck check;
  // A negative value is legal here and means never, so only infinities and NaN are rejected,
  // unlike the latency below.
  if (!std::isfinite(initLatency)) {
    check.Add("initLatency is not a number");
    initLatency = defaults.initLatency;
  }
  check.NotNegative("loadLatency", loadLatency, defaults.loadLatency);
  check.Within("fillRate", fillRate, 0.0f, 1.0f, defaults.fillRate);
  check.NotNegative("showSeconds", showSeconds, defaults.showSeconds);
  check.NotNegative("closeButtonDelay", closeButtonDelay, defaults.closeButtonDelay);
  for (std::size_t i = 0; i < testDeviceIds.size(); ++i) {
    if (IsDeviceId(testDeviceIds[i])) continue;
    check.Add("testDeviceIds[" + std::to_string(i) + "] '" + Printable(testDeviceIds[i]) +
              "' is not 32 upper-case hexadecimal digits");
    // The default comes from the same position, so a bad second id is replaced by the second
    // default and the first stays as it was.
    testDeviceIds[i] = defaults.testDeviceIds[i];
  }
  return check.problems();
}

AdSdkSettings AdSdkSettings::Load() {
  AdSdkSettings settings;
  // The check runs only after LoadRecord reports success.
  if (Resources::LoadRecord("AdSdk", settings)) ReportProblems("AdSdk", settings.KeepValid());
  return settings;
}

}  // namespace platform
