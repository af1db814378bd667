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

/// A collider gathered for rays from one origin, with what each of those rays would work out again.
struct RayCandidate {
  const ColliderProxy* collider = nullptr;
  Vector3 toCentre{0.0f};  // from the origin to the centre of a sphere around the collider
  float radius = 0.0f;     // that sphere's radius, widened past rounding
  float nearest = 0.0f;    // no ray from the origin meets the collider nearer than this
  Vector3 localOrigin{0.0f};
};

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
  /// sphere: all that a ray from its centre reaching no farther than the radius can meet.
  void Gather(const Vector3& origin, float radius, int layerMask, bool triggers, std::vector<RayCandidate>& out) const;
  /// Raycast's answer for a ray from the origin of the Gather, reaching no farther than its
  /// radius, testing only what it gathered; ties as in Raycast.
  static bool RaycastAmong(const std::vector<RayCandidate>& candidates, const Vector3& origin, const Vector3& direction,
                           float maxDistance, RaycastHit& hit);

 private:
  template <class F>
  void CastThroughBroadphase(const Vector3& o, const Vector3& d, float reach, float inflate, F&& onProxy) const;

  btBroadphaseInterface& broadphase_;
};

}  // namespace platform
