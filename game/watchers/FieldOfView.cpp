#include "game/watchers/FieldOfView.h"

#include "platform/core/Reflect.h"

DOORSTEP_TYPE(FieldOfView) {}
