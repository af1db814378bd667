#pragma once
// Many rays from one point within one reach, as a vision cone casts them: the colliders that the
// reach can touch are gathered once, and each ray is tested exactly against those alone.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class PhysicsWorld;
struct RayCandidate;

class RayFan {
 public:
  /// Rays from origin reaching at most reach, on the current engine's world. Layers are read
  /// when the colliders are gathered: build the fan where its rays are cast.
  RayFan(const Vector3& origin, float reach, int layerMask = Physics::DefaultRaycastLayers,
         QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  ~RayFan();
  RayFan(const RayFan&) = delete;
  RayFan& operator=(const RayFan&) = delete;

  /// Physics::Raycast from the fan's origin, with the very same answer. A ray longer than the
  /// reach is cast through the whole world; a world that changed since the gathering is gathered
  /// again first.
  bool Raycast(const Vector3& direction, RaycastHit& hit, float maxDistance);

  const Vector3& origin() const { return origin_; }
  /// Colliders gathered for the fan's rays.
  std::size_t candidateCount() const;

 private:
  void GatherIfStale();

  PhysicsWorld* world_ = nullptr;
  Vector3 origin_;
  float reach_ = 0.0f;
  int layerMask_ = 0;
  bool triggers_ = false;
  bool gathered_ = false;  // false: too far a reach to gather, rays go through the whole world
  std::uint64_t version_ = 0;
  std::vector<RayCandidate> candidates_;
};

}  // namespace platform
