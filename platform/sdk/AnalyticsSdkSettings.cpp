/*
 * Fills the analytics settings from the "AnalyticsSdk" resource and repairs bad values in place.
 * Load starts from the member defaults and, when LoadRecord returns true, runs KeepValid and
 * passes its findings to ReportProblems. Otherwise the record is returned without a check.
 */
#include "platform/sdk/AnalyticsSdkSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/DependencyStatus.h"
#include "platform/sdk/SettingsCheck.h"

namespace platform {

DOORSTEP_RECORD(AnalyticsSdkSettings) {
  r.Field("dependencyLatency", &AnalyticsSdkSettings::dependencyLatency)
      .Field("dependencyStatus", &AnalyticsSdkSettings::dependencyStatus)
      .Field("appEventsInitLatency", &AnalyticsSdkSettings::appEventsInitLatency)
      .Field("appEventsInitFails", &AnalyticsSdkSettings::appEventsInitFails);
}

std::vector<std::string> AnalyticsSdkSettings::KeepValid() {
  // A fresh record carries the header's initialisers, so the fallbacks are written down in one
  // place.
  const AnalyticsSdkSettings defaults;
  SettingsCheck check;
  check.NotNegative("dependencyLatency", dependencyLatency, defaults.dependencyLatency);
  check.NotNegative("appEventsInitLatency", appEventsInitLatency, defaults.appEventsInitLatency);
  // Matching is exact and case-sensitive: "missing" is reported and becomes "Available". The
  // message is built before the reset because it quotes the rejected text.
  if (!ParseDependencyStatus(dependencyStatus)) {
    check.Add("dependencyStatus '" + Printable(dependencyStatus) +
              "' is not Available, Disabled, Invalid, Missing, Permission, Updating, UpdateRequired or Other");
    dependencyStatus = defaults.dependencyStatus;
  }
  return check.problems();
}

AnalyticsSdkSettings AnalyticsSdkSettings::Load() {
  AnalyticsSdkSettings settings;
  if (Resources::LoadRecord("AnalyticsSdk", settings)) ReportProblems("AnalyticsSdk", settings.KeepValid());
  return settings;
}

}  // namespace platform
