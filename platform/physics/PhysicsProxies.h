#pragma once
// What the physics world keeps of each collider and body beside Bullet's own objects, and how a
// Bullet object found by a contact or a query leads back to them. For the world's own files only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldShape.h"

namespace platform {

class Collider;
struct BodyProxy;

// User index on Bullet objects: what the user pointer points to.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

/// A triangle mesh in the form Bullet reads, scaled, kept alive beside its shape.
struct MeshData {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderProxy {
  Collider* collider = nullptr;
  std::uint64_t seq = 0;  // entry order: ties in queries and pairs go to the earlier
  ColliderShape built;
  Vector3 builtScale{1.0f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  WorldShape world;
  bool trigger = false;
  bool placed = false;
  bool needsRebuild = true;
  bool mobile = false;                             // a static collider seen to move: queries check it
  BodyProxy* body = nullptr;                       // attached body
  std::unique_ptr<btCollisionObject> object;       // own Bullet object (static solid or trigger)
  btTransform local = btTransform::getIdentity();  // pose relative to the body
  std::uint64_t stamp = 0;

  btTransform WorldTransform() const { return Bt(Pose{world.c, world.q}); }
};

/// Kinematic bodies take their target pose from here at the start of each step, so Bullet works
/// out their velocity and they push dynamic bodies.
struct TargetMotionState : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyProxy {
  Rigidbody* rb = nullptr;
  std::uint64_t seq = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::unique_ptr<TargetMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderProxy*> solids;    // compound children, in this order
  std::vector<ColliderProxy*> triggers;  // trigger volumes that follow the body
  bool kinematic = false;
  bool dirty = true;
  bool inWorld = false;
  // What the current btRigidBody carries; a body just built carries Bullet's defaults.
  bool settingsFresh = true;
  float appliedMass = -1.0f;
  RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
  std::uint64_t stamp = 0;
  Pose pose;
};

/// The collider behind a Bullet object; for a body, the compound child a contact names.
inline ColliderProxy* ColliderOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  const auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->solids.size()) return b->solids[childIndex];
  return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

}  // namespace platform
