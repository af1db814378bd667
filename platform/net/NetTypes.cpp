#include "platform/net/NetTypes.h"

#include "platform/core/Reflect.h"
#include "platform/net/NetSettings.h"

namespace platform {

void RegisterNetTypes() { DOORSTEP_REGISTER(NetSettings); }

}  // namespace platform
