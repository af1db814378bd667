#pragma once
// The Bullet world behind colliders and bodies: placement, stepping, trigger pairs, queries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class Rigidbody;
struct RayCandidate;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Called from OnEnable / OnDisable. Removing a collider ends its trigger pairs at once and
  /// sends their leave hooks (notify false: silently, for teardown).
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider, bool notify = true);
  /// The collider's shape parameters changed; rebuilt before the next query or step.
  void ShapeChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);

  /// Places in the world the colliders and bodies added or changed since the last step or
  /// query, where their transforms stand now (the next query or step would).
  void PlacePending();
  /// One step of exactly dt seconds, with the syncs before and the hooks after.
  void Step(float dt);
  /// Brings every collider to where its transform stands now (see Physics::SyncTransforms).
  void SyncTransforms();

  // Queries; direction must be unit length, distances finite or infinite.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool triggers,
               RaycastHit& hit);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
                  bool triggers, RaycastHit& hit);
  bool CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction, float maxDistance,
                   int layerMask, bool triggers, RaycastHit& hit);
  void OverlapSphere(const Vector3& center, float radius, int layerMask, bool triggers, std::vector<Collider*>& out);

  // Many rays from one point: the colliders its reach can touch, gathered once, then rays tested
  // against those alone. A gathered list holds while queryVersion() stays what it was.
  void Gather(const Vector3& center, float radius, int layerMask, bool triggers, std::vector<RayCandidate>& out);
  bool RaycastAmong(const std::vector<RayCandidate>& candidates, const Vector3& origin, const Vector3& direction,
                    float maxDistance, RaycastHit& hit);
  /// Brings the world up to date for a query; moves on whenever a collider was added, removed,
  /// rebuilt or moved since, which is when a gathered list goes stale.
  std::uint64_t queryVersion();

  /// Trigger pairs touching after the last step (their enter hooks sent).
  std::size_t touchingPairCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
