/*
 * Registers the two behaviours of the rate prompt under their own types.
 */
#include "services/engagement/EngagementTypes.h"

#include "platform/core/Reflect.h"
#include "services/engagement/RateManager.h"
#include "services/engagement/RatePopUp.h"

void RegisterEngagementTypes() {
  DOORSTEP_REGISTER(RateManager);
  DOORSTEP_REGISTER(RatePopUp);
}
