/*
 * Hands the bell and door types to the registry; fields and methods are described beside each
 * class, so only a new type needs a line here.
 */
#include "game/interaction/InteractionTypes.h"

#include "game/interaction/BellRing.h"
#include "game/interaction/BellTrigger.h"
#include "game/interaction/CanvasHandler.h"
#include "game/interaction/Door.h"
#include "game/interaction/DoorTrigger.h"
#include "platform/core/Reflect.h"

void RegisterInteractionTypes() {
  DOORSTEP_REGISTER(Door::DoorState);
  DOORSTEP_REGISTER(BellRing);
  DOORSTEP_REGISTER(BellTrigger);
  DOORSTEP_REGISTER(CanvasHandler);
  DOORSTEP_REGISTER(Door);
  DOORSTEP_REGISTER(DoorTrigger);
}
