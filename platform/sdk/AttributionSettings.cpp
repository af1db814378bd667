#include "platform/sdk/AttributionSettings.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/system/Files.h"

namespace platform {

DOORSTEP_RECORD(AttributionSettings) {
  r.Field("linkLatency", &AttributionSettings::linkLatency)
      .Field("linkFails", &AttributionSettings::linkFails)
      .Field("storeLink", &AttributionSettings::storeLink);
}

std::string AttributionSettings::Check() const {
  if (!std::isfinite(linkLatency) || linkLatency < 0.0f || linkLatency > 60.0f)
    return "linkLatency must be from 0 to 60 seconds";
  if (storeLink.find("{id}") == std::string::npos) return "storeLink must hold {id}";
  return {};
}

AttributionSettings AttributionSettings::Load() {
  AttributionSettings settings;
  if (!Files::Exists(Resources::ResourcePath("AttributionSdk"))) return settings;
  AttributionSettings loaded;
  if (!Resources::LoadRecord("AttributionSdk", loaded)) return settings;
  if (std::string error = loaded.Check(); !error.empty()) {
    Log::Warning("AttributionSdk settings: " + error + "; using the defaults");
    return settings;
  }
  return loaded;
}

}  // namespace platform
