/*
 * Registers the record's four text fields with the reflection layer, each under its member's own
 * name, for access by name.
 */
#include "services/remote/ZEL_SDK/ZEL_Settings_Data.h"

#include "platform/core/Reflect.h"

namespace ZEL_SDK {

DOORSTEP_RECORD(ZEL_Settings_Data) {
  r.Field("gameName", &ZEL_Settings_Data::gameName)
      .Field("urlRemoteSettings", &ZEL_Settings_Data::urlRemoteSettings)
      .Field("urlCreativesGroups", &ZEL_Settings_Data::urlCreativesGroups)
      .Field("urlllApps", &ZEL_Settings_Data::urlllApps);
}

}  // namespace ZEL_SDK
