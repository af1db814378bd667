/*
 * Puts the three analytics behaviours and two enumerations nested in them into the type registry,
 * each enumeration ahead of its class.
 */
#include "services/analytics/AnalyticsTypes.h"

#include "platform/core/Reflect.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FBAnalytics.h"
#include "services/analytics/InitFireBase.h"

void RegisterAnalyticsTypes() {
  DOORSTEP_REGISTER(InitFireBase);
  DOORSTEP_REGISTER(AnalyticsManager::GAEvent);
  DOORSTEP_REGISTER(AnalyticsManager);
  DOORSTEP_REGISTER(FBAnalytics::FbEvent);
  DOORSTEP_REGISTER(FBAnalytics);
}
