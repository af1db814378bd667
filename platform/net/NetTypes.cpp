/*
 * Makes NetSettings known to reflection, then declares it as the settings resource called "Net".
 */
#include "platform/net/NetTypes.h"

#include "platform/core/Reflect.h"
#include "platform/net/NetSettings.h"
#include "platform/scene/Resources.h"

namespace platform {

void RegisterNetTypes() {
  DOORSTEP_REGISTER(NetSettings);
  Resources::Declare<NetSettings>("Net");
}

}  // namespace platform
