/*
 * Registers the AttributionSettings type only; RegisterSdkTypes also declares its resource.
 */
#include "platform/sdk/AttributionTypes.h"

#include "platform/core/Reflect.h"
#include "platform/sdk/AttributionSettings.h"

namespace platform {

void RegisterAttributionTypes() { DOORSTEP_REGISTER(AttributionSettings); }

}  // namespace platform
