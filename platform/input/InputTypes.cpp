/*
 * Puts the KeyCode enumeration into the type registry through the reflection macro.
 */
#include "platform/input/InputTypes.h"

#include "platform/input/KeyCode.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterInputTypes() { DOORSTEP_REGISTER(KeyCode); }

}  // namespace platform
