#include "app/levelpicture/LevelSurvey.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/levelmap/LevelFloor.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/LevelManager.h"
#include "game/interaction/BellRing.h"
#include "game/interaction/BellTrigger.h"
#include "game/watchers/CCTVCamera.h"
#include "game/watchers/CCTVTrigger.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/PoliceManager.h"
#include "game/watchers/Radar.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"

using namespace platform;

namespace app {

namespace {

// Steps of a sweep or a fan, degrees: fine enough that a one-cell gap between two rays is rare.
constexpr float kFanStep = 1.0f;
constexpr float kSweepStep = 2.0f;

Vector2 Flat(const Vector3& p) { return {p.x, p.z}; }

float YawOf(Vector2 d) { return std::atan2(d.x, d.y) * Mathf::Rad2Deg; }

Vector3 Direction(float yawDegrees) {
  const float a = yawDegrees * Mathf::Deg2Rad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

// Sweep angles from -half to +half, both ends included.
std::vector<float> Sweep(float half, float step) {
  std::vector<float> out;
  const int n = std::max(1, static_cast<int>(std::ceil(2.0f * half / step)));
  for (int i = 0; i <= n; ++i) out.push_back(-half + 2.0f * half * static_cast<float>(i) / static_cast<float>(n));
  return out;
}

// Visits the cells whose centres lie within a square of the given half side about centre.
template <class F>
void ForCellsAround(const FootGrid& grid, Vector2 centre, float half, F&& visit) {
  const Vector2 lo = grid.GridPoint(centre - Vector2(half)), hi = grid.GridPoint(centre + Vector2(half));
  const auto index = [](float x, int count) {
    return static_cast<int>(std::clamp(std::floor(x), 0.0f, static_cast<float>(count - 1)));
  };
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
  const auto w = static_cast<std::size_t>(grid.width());
  for (int j = index(lo.y, grid.depth()); j <= index(hi.y, grid.depth()); ++j)
    for (int i = index(lo.x, grid.width()); i <= index(hi.x, grid.width()); ++i)
      visit(static_cast<std::size_t>(j) * w + static_cast<std::size_t>(i));
}

const Collider* BellVolume(const Engine& engine, const BellRing& bell) {
  if (const Collider* c = bell.bellTrigger.get()) return c;
  for (GameObject* o : engine.AllObjects())
    for (BellTrigger* t : o->GetComponents<BellTrigger>())
      if (t->bellRing.get() == &bell)
        if (const auto* c = o->GetComponent<Collider>()) return c;
  return nullptr;
}

// The ray ends of a vision cone from apex over [from, to] degrees of yaw, stopped by what stops
// the game's own view rays.
LevelSurvey::Fan ConeFan(const Vector3& apex, float from, float to, float radius, int obstacles) {
  LevelSurvey::Fan fan = {Flat(apex)};
  const int n = std::max(1, static_cast<int>(std::ceil((to - from) / kFanStep)));
  for (int i = 0; i <= n; ++i) {
    const Vector3 dir = Direction(from + (to - from) * static_cast<float>(i) / static_cast<float>(n));
    RaycastHit hit;
    const Vector3 end = Physics::Raycast(apex, dir, hit, radius, obstacles) ? hit.point : apex + dir * radius;
    fan.push_back(Flat(end));
  }
  return fan;
}

// Where a watcher goes: its chain of route points from the first, and whether the chain closes.
LevelSurvey::Route RouteOf(const FollowAI& ai, const Engine& engine) {
  LevelSurvey::Route route;
  const Transform* first = ai.target.get();
  route.home = Flat(ai.transform().position());
  // The officer has no route until he gets out of the car at his manager's first point.
  for (PoliceManager* m : engine.FindObjectsOfType<PoliceManager>(true))
    if (m->policeAi.get() == &ai) {
      route.police = true;
      if (!first) first = m->targetWaypoint.get();
      if (first) route.home = Flat(first->position());
    }

  const FieldOfView* cone = ai.fieldOfView.get();
  std::vector<const Transform*> chain;
  std::map<const Transform*, std::size_t> index;
  for (const Transform* t = first; t && !index.count(t);) {
    const auto* waypoint = t->gameObject().GetComponent<VehicleWaypoint>();
    if (!waypoint) break;
    index[t] = chain.size();
    chain.push_back(t);
    route.points.push_back({Flat(t->position()), waypoint->waitTime, false});
    const VehicleWaypoint* next = waypoint->nextPoint.get();
    t = next ? &next->transform() : nullptr;
    if (t && index.count(t)) route.loops = true;
  }
  if (!cone) return route;

  // The cone comes on at the first point that switches it on and stays on; on a round that
  // closes, the points before that one come round again with it on.
  std::size_t onFrom = cone->gameObject().activeSelf() ? 0 : chain.size();
  for (std::size_t i = 0; i < chain.size() && onFrom == chain.size(); ++i)
    if (chain[i]->gameObject().GetComponent<VehicleWaypoint>()->radarState) onFrom = i;
  std::size_t loopStart = chain.size();
  if (route.loops)
    if (const auto* last = chain.back()->gameObject().GetComponent<VehicleWaypoint>()->nextPoint.get())
      loopStart = index[&last->transform()];
  const float height = cone->transform().position().y - ai.transform().position().y;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const bool on = i >= onFrom || (onFrom < chain.size() && i >= loopStart);
    route.points[i].coneOn = on;
    if (!on) continue;
    // A round that closes comes back to its first point from its last, and does so every round.
    const Vector2 from = route.loops && i == loopStart ? route.points.back().at
                         : i == 0                      ? route.home
                                                       : route.points[i - 1].at;
    const Vector2 d = route.points[i].at - from;
    const float yaw = glm::length(d) > 1e-3f ? YawOf(d) : YawOf(Flat(ai.transform().forward()));
    const Vector3 apex = chain[i]->position() + Vector3(0.0f, height, 0.0f);
    const float half = cone->viewAngle / 2.0f;
    const float sweep = std::min(180.0f, half + cone->radarRotationAngle);
    route.cones.push_back(ConeFan(apex, yaw - half, yaw + half, cone->viewRadius, cone->obstacleMask));
    route.sweeps.push_back(ConeFan(apex, yaw - sweep, yaw + sweep, cone->viewRadius, cone->obstacleMask));
  }
  return route;
}

// Cells where a player would be seen by the radar at some point of its sweep: the radar's own
// test (in reach, inside the beam, and he is the first thing its ray meets), with him standing on
// the cell.
void MarkRadar(Radar& radar, const FootGrid& grid, float floorY, std::vector<std::uint8_t>& seen) {
  Transform& t = radar.transform();
  const Light* light = radar.spotLight.get();
  const float beam = light ? light->spotAngle : 30.0f;
  const Quaternion placed = t.localRotation();
  const Vector3 r = t.position();
  // Its update drives the local yaw between -angle and +angle and nothing else.
  for (float a : Sweep(std::abs(radar.radarRotationAngle), kSweepStep)) {
    t.SetLocalRotation(Quat::Euler(0.0f, a, 0.0f));
    const Vector3 forward = t.forward();
    ForCellsAround(grid, Flat(r), radar.viewDistance, [&](std::size_t c) {
      if (seen[c] || grid.Blocked(c)) return;
      const Vector2 centre = grid.CentreOf(c);
      const Vector3 p(centre.x, floorY, centre.y);
      const float distance = Vec::Distance(r, p);
      if (!(distance < radar.viewDistance)) return;
      const Vector3 dir = Vec::Normalized(p - r);
      if (!(Vec::Angle(forward, dir) < beam * 0.5f)) return;
      RaycastHit hit;
      // What the ray meets before reaching the player's body blocks it.
      if (Physics::Raycast(r, dir, hit) && hit.distance < distance - FootGrid::kRadius) return;
      seen[c] = 1;
    });
  }
  t.SetLocalRotation(placed);
}

// Cells from which the player's capsule reaches into one of the camera's zones at some point of
// its sweep.
void MarkCamera(CCTVCamera& camera, const std::vector<const Collider*>& zones, const FootGrid& grid,
                std::vector<std::uint8_t>& seen) {
  Transform* head = camera.cam.get();
  if (!head || zones.empty()) return;
  const Quaternion placed = head->localRotation();
  for (float a : Sweep(std::abs(camera.radarRotationAngle), kSweepStep)) {
    head->SetLocalRotation(Quat::Euler(0.0f, a, 0.0f));
    for (const Collider* zone : zones) {
      const Footprint f = Footprint::Of(*zone);
      const Vector2 reach = f.round ? Vector2(f.radius) : glm::abs(f.u) * f.half.x + glm::abs(f.v) * f.half.y;
      ForCellsAround(grid, f.centre, std::max(reach.x, reach.y) + FootGrid::kRadius, [&](std::size_t c) {
        if (!seen[c] && f.Distance(grid.CentreOf(c)) <= FootGrid::kRadius) seen[c] = 1;
      });
    }
  }
  head->SetLocalRotation(placed);
}

}  // namespace

std::optional<LevelSurvey> LevelSurvey::Of(Engine& engine, std::string& error) {
  GameObject* player = nullptr;
  for (GameObject* o : engine.AllObjects())
    if (o->CompareTag("Player")) {
      player = o;
      break;
    }
  const LevelFloor floor = LevelFloor::Of(engine, player);
  if (!floor.ground) {
    error = "no object named \"Ground\" with a collider";
    return std::nullopt;
  }
  LevelSurvey s;
  s.ground = floor.ground->bounds();
  if (!(s.ground.size().x <= FootGrid::kMaxSide && s.ground.size().z <= FootGrid::kMaxSide)) {
    error = "the ground is larger than " + std::to_string(static_cast<int>(FootGrid::kMaxSide)) + " m on a side";
    return std::nullopt;
  }
  s.grid.emplace(s.ground, floor.solids);
  for (const Footprint& f : floor.solids) (s.grid->InBand(f) ? s.walls : s.lowSolids).push_back(f);
  if (player) {
    s.start = Flat(player->transform().position());
    s.grid->FloodFrom(player->transform().position());
    player->SetActive(false);  // his own capsule would stop the radars' rays
  }

  if (const auto managers = engine.FindObjectsOfType<LevelManager>(true); !managers.empty()) {
    const LevelManager& level = *managers.front();
    for (std::size_t i = 0; i < level.targets.size(); ++i) {
      Target target;
      target.finish = i + 1 == level.targets.size();
      const Collider* volume = nullptr;
      if (const Transform* t = level.targets[i].get()) {
        const GameObject& o = t->gameObject();
        if (const FinishPoint* finish = target.finish ? o.GetComponent<FinishPoint>() : nullptr)
          volume = finish->finishTrigger.get() ? finish->finishTrigger.get() : o.GetComponent<Collider>();
        else if (const BellRing* bell = o.GetComponent<BellRing>())
          volume = BellVolume(engine, *bell);
      }
      if (volume) {
        target.volume = Footprint::Of(*volume);
        target.reached = s.grid->Reaches(*target.volume);
      }
      s.targets.push_back(target);
    }
  }

  for (FollowAI* ai : engine.FindObjectsOfType<FollowAI>(true)) s.routes.push_back(RouteOf(*ai, engine));

  const float floorY = s.ground.max().y;
  s.radarSeen.assign(s.grid->cellCount(), 0);
  s.cameraSeen.assign(s.grid->cellCount(), 0);
  for (Radar* radar : engine.FindObjectsOfType<Radar>(true)) {
    s.radars.push_back(Flat(radar->transform().position()));
    if (radar->gameObject().activeInHierarchy()) MarkRadar(*radar, *s.grid, floorY, s.radarSeen);
  }
  const auto triggers = engine.FindObjectsOfType<CCTVTrigger>(true);
  for (CCTVCamera* camera : engine.FindObjectsOfType<CCTVCamera>(true)) {
    s.cameras.push_back(Flat(camera->transform().position()));
    std::vector<const Collider*> zones;
    for (CCTVTrigger* t : triggers)
      if (t->cam.get() == camera)
        for (const Collider* c : t->gameObject().GetComponents<Collider>()) zones.push_back(c);  // every box of it
    if (camera->gameObject().activeInHierarchy()) MarkCamera(*camera, zones, *s.grid, s.cameraSeen);
  }
  for (Vehicle* car : engine.FindObjectsOfType<Vehicle>(true))
    if (const Transform* park = car->target.get())
      s.carLanes.push_back({Flat(car->transform().position()), Flat(park->position())});
  return s;
}

}  // namespace app
