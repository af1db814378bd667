/*
 * Checks and normalises the arguments of scene queries, then hands them to the physics world of
 * the current engine. The casts go through Prepare, which finds the world and makes the direction
 * a unit vector; the overlap query does its own checks. The line and hit-less forms reduce to the
 * main Raycast. With no world or with unusable input, a query reports no hit or an empty list
 * instead of an error.
 */
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Vector3 Physics::gravity{0.0f, -9.81f, 0.0f};
bool Physics::queriesHitTriggers = false;
bool Physics::queriesHitBackfaces = false;

namespace {
PhysicsWorld* CurrentWorld() {
  // Existence is tested before Current is asked for, so queries made without an engine simply find
  // no world.
  if (!Engine::Exists()) return nullptr;
  PhysicsSystem* system = PhysicsSystem::Of(Engine::Current());
  return system ? &system->world() : nullptr;
}

bool HitsTriggers(QueryTriggerInteraction qti) {
  // An explicit Collide or Ignore overrides the global flag, which is read at each query, so
  // changing it affects the next one.
  return qti == QueryTriggerInteraction::Collide ||
         (qti == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A usable cast: a world, a finite origin, a direction with length, a distance not negative.
bool Prepare(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unit, PhysicsWorld*& world) {
  world = CurrentWorld();
  // Written as a negated >= so that a NaN distance is refused too; infinity passes, being the
  // default.
  if (!world || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0.0f)) return false;
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  // With a unit direction, distances along the ray are world units: direction (0, 0, 5) with
  // maxDistance 10 reaches 10 units, not 50.
  unit = direction / len;
  return true;
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction qti) {
  Vector3 unit;
  PhysicsWorld* world;
  if (!Prepare(origin, direction, maxDistance, unit, world)) return false;
  return world->Raycast(origin, unit, maxDistance, layerMask, HitsTriggers(qti), hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction qti) {
  const Vector3 d = end - start;
  // The length of d is the limit, so the ray stops at end: from the origin to (3, 0, 4) it covers
  // 5 units. Coinciding points leave no direction, and Prepare turns that into a miss.
  return Raycast(start, d, hit, glm::length(d), layerMask, qti);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction qti) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, qti);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction qti) {
  Vector3 unit;
  PhysicsWorld* world;
  if (!Prepare(origin, direction, maxDistance, unit, world) || !(radius >= 0.0f)) return false;
  return world->SphereCast(origin, radius, unit, maxDistance, layerMask, HitsTriggers(qti), hit);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction qti) {
  Vector3 unit;
  PhysicsWorld* world;
  // Prepare sees only point1, so the second centre needs its own finite check. A radius of zero is
  // allowed, a negative or NaN one is not.
  if (!Prepare(point1, direction, maxDistance, unit, world) || !Finite(point2) || !(radius >= 0.0f)) return false;
  return world->CapsuleCast(point1, point2, radius, unit, maxDistance, layerMask, HitsTriggers(qti), hit);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = CurrentWorld()) world->SyncTransforms();
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction qti) {
  std::vector<Collider*> out;
  PhysicsWorld* world = CurrentWorld();
  if (!world || !Finite(center) || !(radius >= 0.0f)) return out;
  world->OverlapSphere(center, radius, layerMask, HitsTriggers(qti), out);
  return out;
}

}  // namespace platform
