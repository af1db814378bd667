#include "platform/sdk/SdkTypes.h"

#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/AdSdkSettings.h"
#include "platform/sdk/AnalyticsSdkSettings.h"

namespace platform {

void RegisterSdkTypes() {
  DOORSTEP_REGISTER(AnalyticsSdkSettings);
  DOORSTEP_REGISTER(AdSdkSettings);
  Resources::Declare<AnalyticsSdkSettings>("AnalyticsSdk");
  Resources::Declare<AdSdkSettings>("AdSdk");
}

}  // namespace platform
