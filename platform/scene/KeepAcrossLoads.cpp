#include "platform/scene/KeepAcrossLoads.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(KeepAcrossLoads) {}

// Placed on a child it marks the root, with the engine's warning.
void KeepAcrossLoads::Awake() { gameObject().engine().DontDestroyOnLoad(gameObject()); }

}  // namespace platform
