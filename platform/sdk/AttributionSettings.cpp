/*
 * Loads the "AttributionSdk" settings and makes them usable for building store links. Load passes
 * a successfully read record through KeepValid, which replaces each bad field on its own, and
 * hands the problem list to ReportProblems.
 */
#include "platform/sdk/AttributionSettings.h"

#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/SettingsCheck.h"

namespace platform {

DOORSTEP_RECORD(AttributionSettings) {
  r.Field("linkLatency", &AttributionSettings::linkLatency)
      .Field("linkFails", &AttributionSettings::linkFails)
      .Field("storeLink", &AttributionSettings::storeLink);
}

std::vector<std::string> AttributionSettings::KeepValid() {
  const AttributionSettings defaults;
  SettingsCheck check;
  check.NotNegative("linkLatency", linkLatency, defaults.linkLatency);
  // A link without the placeholder has nowhere to put the app id, so the whole template is
  // replaced, not patched.
  if (storeLink.find("{id}") == std::string::npos) {
    check.Add("storeLink '" + Printable(storeLink) + "' has no {id}");
    storeLink = defaults.storeLink;
  }
  return check.problems();
}

AttributionSettings AttributionSettings::Load() {
  AttributionSettings settings;
  if (Resources::LoadRecord("AttributionSdk", settings)) ReportProblems("AttributionSdk", settings.KeepValid());
  return settings;
}

}  // namespace platform
