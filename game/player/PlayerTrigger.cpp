/*
 * Registers the marker's requested state, which Player reads on contact.
 */
#include "game/player/PlayerTrigger.h"

#include "platform/core/Reflect.h"

DOORSTEP_TYPE(PlayerTrigger) { r.Field("triggerType", &PlayerTrigger::triggerType); }
