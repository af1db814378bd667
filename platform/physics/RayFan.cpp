#include "platform/physics/RayFan.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldQueries.h"

namespace platform {

namespace {
// Beyond this reach the box around it holds most of a level: rays are cheaper one by one.
constexpr float kLongestGatheredReach = 1000.0f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

RayFan::RayFan(const Vector3& origin, float reach, int layerMask, QueryTriggerInteraction qti)
    : origin_(origin), reach_(reach), layerMask_(layerMask) {
  if (!Engine::Exists()) return;
  PhysicsSystem* system = PhysicsSystem::Of(Engine::Current());
  if (!system || !Finite(origin)) return;
  world_ = &system->world();
  triggers_ = qti == QueryTriggerInteraction::Collide ||
              (qti == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  gathered_ = reach >= 0.0f && reach <= kLongestGatheredReach;
  if (!gathered_) return;
  version_ = world_->queryVersion();
  world_->Gather(origin_, reach_, layerMask_, triggers_, candidates_);
}

RayFan::~RayFan() = default;

std::size_t RayFan::candidateCount() const { return candidates_.size(); }

void RayFan::GatherIfStale() {
  const std::uint64_t now = world_->queryVersion();
  if (now == version_) return;
  version_ = now;
  world_->Gather(origin_, reach_, layerMask_, triggers_, candidates_);
}

bool RayFan::Raycast(const Vector3& direction, RaycastHit& hit, float maxDistance) {
  if (!world_) return false;
  if (!gathered_ || !(maxDistance <= reach_))
    return Physics::Raycast(origin_, direction, hit, maxDistance, layerMask_,
                            triggers_ ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
  // As Physics::Raycast prepares a ray, so that both give the same answer to the bit.
  if (!Finite(direction) || !(maxDistance >= 0.0f)) return false;
  // glm::length is the root of this very sum; a direction of length exactly 1 divides to itself.
  const float lengthSquared = glm::dot(direction, direction);
  Vector3 unit = direction;
  if (lengthSquared != 1.0f) {
    const float len = std::sqrt(lengthSquared);
    if (!(len > 1e-12f)) return false;
    unit = direction / len;
  }
  GatherIfStale();
  return world_->RaycastAmong(candidates_, origin_, unit, maxDistance, hit);
}

}  // namespace platform
