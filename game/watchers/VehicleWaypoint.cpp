#include "game/watchers/VehicleWaypoint.h"

#include "platform/core/Reflect.h"

DOORSTEP_TYPE(VehicleWaypoint) {
  r.Field("animType", &VehicleWaypoint::animType)
      .Field("afterWaitAnimType", &VehicleWaypoint::afterWaitAnimType)
      .Field("nextPoint", &VehicleWaypoint::nextPoint)
      .Field("radius", &VehicleWaypoint::radius)
      .Field("speed", &VehicleWaypoint::speed)
      .Field("waitTime", &VehicleWaypoint::waitTime)
      .Field("radarState", &VehicleWaypoint::radarState);
}
