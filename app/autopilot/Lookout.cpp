#include "app/autopilot/Lookout.h"

#include <algorithm>
#include <cmath>

#include "app/levelmap/Footprint.h"
#include "game/interaction/BellRing.h"
#include "game/watchers/CCTVTrigger.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/Radar.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

using namespace platform;

namespace app {

namespace {

// Room kept from what a watcher sees: its cone may swing, and the player is not a point.
constexpr float kConeMargin = 0.9f;
constexpr float kConeWiden = 10.0f;  // degrees on each side of a cone
constexpr float kBodyRadius = 1.4f;  // a resident catches the player it touches
// How far ahead a resident's round is foreseen, in seconds, and at how many moments.
constexpr float kForesight = 2.0f;
constexpr int kForesightSamples = 3;
constexpr float kBeamWiden = 16.0f;
constexpr float kCameraMargin = 0.4f;
constexpr float kCarRadius = 3.0f;
// A round is looked from every this many metres, not only at its points: it looks as it walks.
constexpr float kRoundStep = 1.0f;
// Only the parts of a round over the floor, or this close to it, are looked from: off the floor
// nothing is seen, and farther than the way to hide keeps from the round (2.5 m) nothing is near.
constexpr float kBeyondFloor = 3.0f;
// Farther than any two points of a floor lie apart: a drawn cone reaching past it is cut there.
constexpr float kFarthest = 2.0f * FootGrid::kMaxSide;

float YawOf(const Vector3& forward) { return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f; }

}  // namespace

Lookout::Lookout(Engine& engine) {
  for (FieldOfView* c : engine.FindObjectsOfType<FieldOfView>(true)) cones_.emplace_back(c);
  for (FollowAI* a : engine.FindObjectsOfType<FollowAI>(true)) residents_.emplace_back(a);
  for (Radar* r : engine.FindObjectsOfType<Radar>(true)) radars_.emplace_back(r);
  for (CCTVTrigger* t : engine.FindObjectsOfType<CCTVTrigger>(true)) cameras_.emplace_back(t);
  for (Vehicle* v : engine.FindObjectsOfType<Vehicle>(true)) cars_.emplace_back(v);
}

Lookout::~Lookout() = default;

void Lookout::LookCones(SightMap& sights) const {
  std::vector<Vector2> corners;
  for (const Ref<FieldOfView>& ref : cones_) {
    FieldOfView* cone = ref.get();
    if (!cone || !cone->enabled() || !cone->gameObject().activeInHierarchy()) continue;
    const Transform& t = cone->transform();
    const Vector2 apex = SightMap::Flat(t.position());
    const MeshFilter* filter = cone->viewMeshFilter.get();
    const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh || mesh->vertices().size() < 3) {
      sights.Fan(apex, YawOf(t.forward()), cone->viewAngle + 2 * kConeWiden, cone->viewRadius + kConeMargin, 48,
                 kConeMargin, SightMap::kConeEye);
      continue;
    }
    // The drawn fan, pushed out by the margin and opened a little at both sides.
    const auto& v = mesh->vertices();
    corners.clear();
    corners.push_back(apex);
    const auto out = [&](Vector2 p, float turn) {
      const Vector2 d = p - apex;
      const float length = std::min(glm::length(d), kFarthest) + kConeMargin;
      const float yaw =
          (length > kConeMargin ? std::atan2(d.x, d.y) * 180.0f / 3.14159265f : YawOf(t.forward())) + turn;
      corners.push_back(apex + SightMap::Direction(yaw) * length);
    };
    out(SightMap::Flat(t.TransformPoint(v[1])), -kConeWiden);
    for (std::size_t k = 1; k < v.size(); ++k) out(SightMap::Flat(t.TransformPoint(v[k])), 0.0f);
    out(SightMap::Flat(t.TransformPoint(v.back())), kConeWiden);
    sights.FillPolygon(corners);
  }
}

void Lookout::LookOthers(SightMap& sights) const {
  for (const Ref<FollowAI>& ref : residents_) {
    FollowAI* ai = ref.get();
    if (!ai || !ai->gameObject().activeInHierarchy()) continue;
    sights.Disc(SightMap::Flat(ai->transform().position()), kBodyRadius);
  }
  for (const Ref<Radar>& ref : radars_) {
    Radar* radar = ref.get();
    if (!radar || !radar->enabled() || !radar->gameObject().activeInHierarchy()) continue;
    const Light* light = radar->spotLight.get();
    const float beam = light ? light->spotAngle : 30.0f;
    const Transform& t = radar->transform();
    sights.Fan(SightMap::Flat(t.position()), YawOf(t.forward()), beam + 2 * kBeamWiden, radar->viewDistance, 24);
  }
  for (const Ref<CCTVTrigger>& ref : cameras_) {
    CCTVTrigger* zone = ref.get();
    if (!zone || !zone->gameObject().activeInHierarchy()) continue;
    // The volume may be several boxes that together follow the camera's round footprint.
    for (const Collider* c : zone->gameObject().GetComponents<Collider>())
      if (c->enabled()) sights.Area(Footprint::Of(*c), kCameraMargin);
  }
  for (const Ref<Vehicle>& ref : cars_) {
    Vehicle* car = ref.get();
    if (!car || !car->gameObject().activeInHierarchy()) continue;
    const Vector2 at = SightMap::Flat(car->transform().position());
    sights.Disc(at, kCarRadius);
    if (const Transform* park = car->target.get()) {
      // The lane it drives down to its parking point.
      const Vector2 to = SightMap::Flat(park->position());
      const Vector2 d = to - at;
      if (glm::length(d) > 0.1f) {
        const Vector2 side = Vector2(-d.y, d.x) / glm::length(d) * kCarRadius;
        const Vector2 lane[] = {at - side, to - side, to + side, at + side};
        sights.FillPolygon(lane);
      }
    }
  }
}

void Lookout::Foresee(SightMap& sights, std::size_t part, std::size_t parts) const {
  for (std::size_t k = part; k < residents_.size(); k += parts)
    if (FollowAI* ai = residents_[k].get(); ai && ai->gameObject().activeInHierarchy()) ForeseeRound(*ai, sights);
}

// Where a resident's cone will look over the next seconds: it walks its round (the level's
// route points, at their speeds, waiting where they say) facing the way it walks, and a cone
// that is off comes on a second after a point that switches it on.
void Lookout::ForeseeRound(const FollowAI& ai, SightMap& sights) const {
  const FieldOfView* cone = ai.fieldOfView.get();
  if (!cone) return;
  bool on = cone->gameObject().activeInHierarchy();
  float onAt = on ? 0.0f : 1e9f;
  const Transform& t = ai.transform();
  Vector2 at = SightMap::Flat(t.position());
  Vector2 facing = SightMap::Flat(t.forward());
  const VehicleWaypoint* point = ai.currentWaypoint();
  float speed = ai.movementSpeed;
  float wait = ai.remainingWait();
  if (ai.stopAi) point = nullptr;
  float clock = 0.0f;
  for (int sample = 1; sample <= kForesightSamples; ++sample) {
    const float until = kForesight * static_cast<float>(sample) / static_cast<float>(kForesightSamples);
    for (int guard = 0; point && clock < until && guard < 64; ++guard) {
      if (wait > 0.0f) {
        const float w = std::min(wait, until - clock);
        wait -= w;
        clock += w;
        continue;
      }
      const Vector2 goal = SightMap::Flat(point->transform().position());
      const float d = glm::length(goal - at);
      if (d * d <= point->radius * point->radius) {
        if (point->radarState && !on) onAt = std::min(onAt, clock + 1.0f);
        speed = point->speed;
        wait = point->waitTime;
        point = point->nextPoint.get();
        continue;
      }
      if (speed <= 0.0f) break;
      const float step = std::min(d, (until - clock) * speed);
      facing = (goal - at) / d;
      at += facing * step;
      clock += step / speed;
    }
    if (clock >= onAt) on = true;
    // The cone swings about the way the resident faces by its sweep.
    if (on)
      sights.Fan(at, std::atan2(facing.x, facing.y) * 180.0f / 3.14159265f,
                 std::min(360.0f, cone->viewAngle + 2 * (cone->radarRotationAngle + kConeWiden)),
                 cone->viewRadius + kConeMargin, 28, kConeMargin, SightMap::kConeEye);
  }
}

Lookout::Round Lookout::RoundOf(const BellRing& bell, const FootGrid& floor) {
  Round r;
  const FollowAI* resident = bell._AI.get();
  if (!resident) {
    // No one answers: whoever is at the door looks from the bell.
    r.points.push_back(SightMap::Flat(bell.transform().position()));
    r.radius = 11.5f;
    return r;
  }
  const FieldOfView* cone = resident->fieldOfView.get();
  r.radius = (cone ? cone->viewRadius : 10.0f) + 1.5f;
  r.walked = true;
  std::vector<Vector2> round{SightMap::Flat(resident->transform().position())};
  std::vector<const Transform*> visited;
  for (const Transform* point = resident->target.get();
       point && round.size() < 32 && std::find(visited.begin(), visited.end(), point) == visited.end();) {
    visited.push_back(point);
    round.push_back(SightMap::Flat(point->position()));
    const auto* waypoint = point->gameObject().GetComponent<VehicleWaypoint>();
    const VehicleWaypoint* next = waypoint ? waypoint->nextPoint.get() : nullptr;
    point = next ? &next->transform() : nullptr;
  }
  r.points = Along(round, floor);
  return r;
}

std::vector<Vector2> Lookout::Along(std::span<const Vector2> round, const FootGrid& floor) {
  std::vector<Vector2> along;
  for (std::size_t k = 0; k < round.size(); ++k) {
    Vector2 a = round[k];
    Vector2 b = round[(k + 1) % round.size()];
    if (!floor.Clip(a, b, kBeyondFloor)) continue;
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / kRoundStep));
    for (int n = 0; n < steps; ++n) along.push_back(a + (b - a) * (static_cast<float>(n) / static_cast<float>(steps)));
  }
  return along;
}

}  // namespace app
