/*
 * Enters KeepAcrossLoads in the type registry through the reflection macro.
 */
#include "platform/scene/SceneTypes.h"

#include "platform/core/Reflect.h"
#include "platform/scene/KeepAcrossLoads.h"

namespace platform {

void RegisterSceneTypes() { DOORSTEP_REGISTER(KeepAcrossLoads); }

}  // namespace platform
