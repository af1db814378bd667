#include "game/watchers/VehicleWaypoint.h"

#include <string>

#include "platform/core/NumberText.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace {

// How far a route point may lie outside the floor (content/README.md, "Limits"): the tools that
// walk a route look at the floor's grid, and a point far off it is a typing slip.
constexpr float kMaxOffFloor = 20.0f;

// Refuses a point far outside the floor of the level, the object named "Ground"; a scene without
// one (a template, a test scene) has nothing to measure against.
std::string OnTheFloor(const VehicleWaypoint& point, const SceneCheckView& scene) {
  const auto* ground = scene.FirstNamed<Collider>("Ground");
  if (!ground) return {};
  const SceneCheckView::Pose floorPose = scene.PoseOf(*ground);
  const Bounds floor = ground->BoundsAt(floorPose.position, floorPose.rotation, floorPose.scale);
  const Vector3 p = scene.PoseOf(point).position;
  const float off = glm::length(glm::max(glm::abs(p - floor.center) - floor.extents, Vector3(0.0f)));
  if (off <= kMaxOffFloor) return {};
  return "the route point at (" + NumberText(p.x) + ", " + NumberText(p.y) + ", " + NumberText(p.z) + ") lies " +
         NumberText(off) + " m off the floor 'Ground'; at most " + NumberText(kMaxOffFloor) + " m";
}

}  // namespace

DOORSTEP_TYPE(VehicleWaypoint) {
  r.Field("animType", &VehicleWaypoint::animType)
      .Field("afterWaitAnimType", &VehicleWaypoint::afterWaitAnimType)
      .Field("nextPoint", &VehicleWaypoint::nextPoint)
      .Field("radius", &VehicleWaypoint::radius)
      .Field("speed", &VehicleWaypoint::speed)
      .Field("waitTime", &VehicleWaypoint::waitTime)
      .Field("radarState", &VehicleWaypoint::radarState)
      .CheckInScene(&OnTheFloor);
}
