#pragma once
// Scene queries (rays, casts, overlaps) against the physics world of the current engine.
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;

/// Whether a query meets trigger volumes. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  /// Every layer except "Ignore Raycast" (2).
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// m/s², applied to every dynamic body with useGravity.
  static Vector3 gravity;
  /// What UseGlobal means; false: queries pass through triggers.
  static bool queriesHitTriggers;
  /// Whether rays meet mesh triangles from behind.
  static bool queriesHitBackfaces;

  /// First collider along the ray within maxDistance. Colliders that contain the origin are
  /// not reported; ties go to the collider that entered the world first.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  /// A ray from start to end.
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  /// A sphere swept from origin; hit.distance is how far its centre moved, hit.point the
  /// touching point. Colliders the sphere already overlaps at the start are not reported.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  /// A capsule (sphere centres point1, point2) swept along direction; colliders it starts in
  /// or touching are not reported.
  static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  /// Queries always see bodies, and colliders that have moved before, where their transforms
  /// stand. A collider without a body is first checked for movement at the next physics step;
  /// call this after moving one to have the very next query see it.
  static void SyncTransforms();

  /// Every collider touching or inside the sphere, in the order the colliders entered the
  /// world (their OnEnable; for a loaded scene, scene order).
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
};

}  // namespace platform
