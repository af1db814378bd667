/*
 * Makes the three settings records known by type and by resource name. The names must match those
 * the Load methods pass to LoadRecord, such as "AnalyticsSdk" in AnalyticsSdkSettings::Load.
 */
#include "platform/sdk/SdkTypes.h"

#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/AdSdkSettings.h"
#include "platform/sdk/AnalyticsSdkSettings.h"
#include "platform/sdk/AttributionSettings.h"

namespace platform {

void RegisterSdkTypes() {
  DOORSTEP_REGISTER(AnalyticsSdkSettings);
  DOORSTEP_REGISTER(AdSdkSettings);
  DOORSTEP_REGISTER(AttributionSettings);
  Resources::Declare<AnalyticsSdkSettings>("AnalyticsSdk");
  Resources::Declare<AdSdkSettings>("AdSdk");
  Resources::Declare<AttributionSettings>("AttributionSdk");
}

}  // namespace platform
