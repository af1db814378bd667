#pragma once
// Ray, sphere and capsule casts and sphere overlaps against the world's colliders: Bullet's
// broadphase finds the candidates, closed forms on each collider's exact shape decide.
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

class btBroadphaseInterface;

namespace platform {

class Collider;
struct ColliderProxy;

class WorldQueries {
 public:
  /// The caller brings the colliders up to date before each query.
  explicit WorldQueries(btBroadphaseInterface& broadphase) : broadphase_(broadphase) {}

  // direction must be unit length; distances finite or infinite. Ties go to the collider that
  // entered the world first.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool triggers,
               RaycastHit& hit) const;
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
                  bool triggers, RaycastHit& hit) const;
  bool CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction, float maxDistance,
                   int layerMask, bool triggers, RaycastHit& hit) const;
  /// In the order the colliders entered the world.
  void OverlapSphere(const Vector3& center, float radius, int layerMask, bool triggers,
                     std::vector<Collider*>& out) const;
  /// Every collider the mask and triggers pass whose broadphase box meets the box around the
  /// sphere: all that a ray from the centre reaching no farther than the radius can meet.
  void Gather(const Vector3& center, float radius, int layerMask, bool triggers,
              std::vector<const ColliderProxy*>& out) const;
  /// Raycast's answer, testing only the given colliders (a Gather around the origin that holds
  /// the ray's whole reach); ties as in Raycast.
  static bool RaycastAmong(const std::vector<const ColliderProxy*>& candidates, const Vector3& origin,
                           const Vector3& direction, float maxDistance, RaycastHit& hit);

 private:
  template <class F>
  void CastThroughBroadphase(const Vector3& o, const Vector3& d, float reach, float inflate, F&& onProxy) const;

  btBroadphaseInterface& broadphase_;
};

}  // namespace platform
