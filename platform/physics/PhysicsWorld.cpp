#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactMaterials.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerPairs.h"
#include "platform/physics/WorldQueries.h"

// The world proper: colliders and bodies placed in Bullet, kept in step with their transforms,
// and stepped. Shapes (BulletShapes), contact materials (ContactMaterials), trigger pairs
// (TriggerPairs) and queries (WorldQueries) have files of their own.

namespace platform {

namespace {

// Broadphase groups. Pairs form only where a body takes part, and trigger volumes keep a
// group of their own so that contacts never push them.
enum Group : int {
  kStatic = 1,
  kKinematic = 2,
  kDynamic = 4,
  kStaticTrigger = 8,
  kBodyTrigger = 16,
};
int MaskFor(int group) {
  switch (group) {
    case kStatic: return kDynamic | kBodyTrigger;
    case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
    case kDynamic: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
    case kStaticTrigger: return kKinematic | kDynamic | kBodyTrigger;
    case kBodyTrigger: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
  }
  return 0;
}

// Changes whenever the object's transform or any ancestor's is written.
std::uint64_t ChainStamp(const GameObject& o) {
  std::uint64_t h = 0;
  for (const GameObject* g = &o; g; g = g->parent()) h = h * 1000003u + g->transform().changeCount() + 1;
  return h;
}

class DoorstepDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::function<void()> beforeSolve;

 protected:
  // Contacts exist by now and the solver has not read them: the moment to set friction.
  void solveConstraints(btContactSolverInfo& info) override {
    if (beforeSolve) beforeSolve();
    btDiscreteDynamicsWorld::solveConstraints(info);
  }
};

// Only pairs in which a body takes part, never two parts of the same body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    return OwnerOf(p0) == nullptr || OwnerOf(p0) != OwnerOf(p1);
  }
  static const void* OwnerOf(btBroadphaseProxy* p) {
    auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kBodyObject) return o->getUserPointer();
    return static_cast<ColliderProxy*>(o->getUserPointer())->body;
  }
};

}  // namespace

// Bullet's pools start at 4,096 contact manifolds and collision algorithms (megabytes, every
// page written up front); a street's bodies meet a few dozen colliders at most, and a pool that
// runs out only makes Bullet take further ones from the heap.
namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // outlives the world, whose pair cache calls it
  DoorstepDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  WorldQueries queries{broadphase};

  std::map<std::uint64_t, std::unique_ptr<ColliderProxy>> colliders;  // by entry order
  std::map<std::uint64_t, std::unique_ptr<BodyProxy>> bodies;
  std::vector<ColliderProxy*> movers;  // static colliders that have moved
  TriggerPairs triggerPairs;
  std::uint64_t syncedChanges = ~std::uint64_t{0};  // Transform::anyChangeCount() at the last query sync
  std::uint64_t syncedHierarchy = 0;                // GameObject::anyHierarchyChangeCount() at the last reconcile
  std::uint64_t version = 0;                        // see PhysicsWorld::queryVersion
  std::uint64_t nextSeq = 1;
  bool dirty = false;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.getDispatchInfo().m_allowedCcdPenetration = 0;
    world.setGravity(btVector3(0, 0, 0));  // each body carries its own
    world.beforeSolve = [this] { ContactMaterials::Apply(dispatcher); };
  }

  ~Impl() {
    for (auto& [seq, c] : colliders) {
      Unplace(*c);
      c->collider->proxy_ = nullptr;
      c->collider->world_ = nullptr;
    }
    for (auto& [seq, b] : bodies) {
      if (b->inWorld) world.removeRigidBody(b->body.get());
      b->rb->proxy_ = nullptr;
      b->rb->world_ = nullptr;
    }
  }

  // ---- placement -----------------------------------------------------------------------------

  // rb: the collider's attached body as Reconcile found it (a mesh never has one).
  void Place(ColliderProxy& c, Rigidbody* rb) {
    if (c.needsRebuild) BulletShapes::Build(c);
    c.placed = true;
    c.trigger = c.collider->isTrigger;
    c.stamp = ChainStamp(c.collider->gameObject());
    if (c.built.kind == ColliderShape::Kind::Mesh) rb = nullptr;
    c.body = rb ? rb->proxy_ : nullptr;
    if (!c.shape) return;  // an empty or refused mesh: registered, never met
    if (c.body) {
      c.local = Bt(PoseOf(rb->transform())).inverse() * c.WorldTransform();
      if (c.trigger) {
        c.body->triggers.push_back(&c);
      } else {
        c.body->solids.push_back(&c);
        c.body->dirty = true;
        return;
      }
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(c.WorldTransform());
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
    if (c.trigger)
      c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c.object->forceActivationState(DISABLE_DEACTIVATION);
    const int group = c.trigger ? (c.body ? kBodyTrigger : kStaticTrigger) : kStatic;
    world.addCollisionObject(c.object.get(), group, MaskFor(group));
  }

  void Unplace(ColliderProxy& c) {
    if (!c.placed) return;
    c.placed = false;
    if (c.object) {
      world.removeCollisionObject(c.object.get());
      c.object.reset();
    }
    if (c.body) {
      BodyProxy& b = *c.body;
      if (auto it = std::find(b.solids.begin(), b.solids.end(), &c); it != b.solids.end()) {
        if (b.compound) b.compound->removeChildShape(c.shape.get());
        b.solids.erase(it);
        b.dirty = true;
        dirty = true;
      }
      std::erase(b.triggers, &c);
      c.body = nullptr;
    }
  }

  void RebuildBody(BodyProxy& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.pose = PoseOf(rb.transform());
    b.stamp = ChainStamp(rb.gameObject());
    b.kinematic = rb.isKinematic;
    b.compound = std::make_unique<btCompoundShape>();
    for (ColliderProxy* c : b.solids) {
      c->local = Bt(b.pose).inverse() * c->WorldTransform();
      b.compound->addChildShape(c->local, c->shape.get());
    }
    for (ColliderProxy* c : b.triggers) c->local = Bt(b.pose).inverse() * c->WorldTransform();
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
    btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
    const float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
    b.motion = std::make_unique<TargetMotionState>();
    b.motion->target = Bt(b.pose);
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
    info.m_friction = 0.6f;
    info.m_linearSleepingThreshold = 0;
    info.m_angularSleepingThreshold = 0;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setWorldTransform(Bt(b.pose));
    body.setInterpolationWorldTransform(Bt(b.pose));
    b.settingsFresh = true;
    ApplyBodySettings(b);
    body.setLinearVelocity(Bt(rb.velocity_));
    body.setAngularVelocity(Bt(rb.angularVelocity_));
    const int group = b.solids.empty() ? 0 : (b.kinematic ? kKinematic : kDynamic);
    world.addRigidBody(&body, group, group ? MaskFor(group) : 0);
    b.inWorld = true;
  }

  // Mass, constraints and gravity as the Rigidbody's fields say now.
  void ApplyBodySettings(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Each setting is compared with what this very btRigidBody was given: a rebuilt body
    // (a collider added, a shape changed) starts from Bullet's defaults again.
    const bool fresh = b.settingsFresh;
    b.settingsFresh = false;
    if (!b.kinematic && (fresh || b.appliedMass != rb.mass)) {
      const float mass = std::max(rb.mass, 1e-6f);
      btVector3 inertia(0, 0, 0);
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      b.appliedMass = rb.mass;
    }
    if (fresh || b.appliedConstraints != rb.constraints) {
      const auto f = [&](RigidbodyConstraints flag) { return HasFlag(rb.constraints, flag) ? 0.0f : 1.0f; };
      body.setLinearFactor(btVector3(f(RigidbodyConstraints::FreezePositionX), f(RigidbodyConstraints::FreezePositionY),
                                     f(RigidbodyConstraints::FreezePositionZ)));
      body.setAngularFactor(btVector3(f(RigidbodyConstraints::FreezeRotationX),
                                      f(RigidbodyConstraints::FreezeRotationY),
                                      f(RigidbodyConstraints::FreezeRotationZ)));
      b.appliedConstraints = rb.constraints;
    }
    body.setGravity(rb.useGravity && !b.kinematic ? Bt(Physics::gravity) : btVector3(0, 0, 0));
    body.setDamping(0, 0);
  }

  // A new parent or a new component may hand a collider to another body (or none).
  void NoticeHierarchy() {
    if (GameObject::anyHierarchyChangeCount() == syncedHierarchy) return;
    syncedHierarchy = GameObject::anyHierarchyChangeCount();
    dirty = true;
  }

  void Reconcile() {
    NoticeHierarchy();
    if (!dirty) return;
    ++version;
    dirty = false;
    for (auto& [seq, b] : bodies)
      if (b->kinematic != b->rb->isKinematic) b->dirty = true;
    for (auto& [seq, cp] : colliders) {
      ColliderProxy& c = *cp;
      Rigidbody* rb = c.collider->shape().kind == ColliderShape::Kind::Mesh ? nullptr : c.collider->attachedRigidbody();
      BodyProxy* want = rb ? rb->proxy_ : nullptr;
      if (!c.placed || c.needsRebuild || c.body != want || c.trigger != c.collider->isTrigger) {
        Unplace(c);
        Place(c, rb);
      }
    }
    for (auto& [seq, b] : bodies)
      if (b->dirty) RebuildBody(*b);
    dirty = false;
  }

  // ---- keeping poses in step with transforms -------------------------------------------------

  void MoveOwnObject(ColliderProxy& c) {
    if (!c.object) return;
    c.object->setWorldTransform(c.WorldTransform());
    world.updateSingleAabb(c.object.get());
  }

  // A static collider whose transform (or an ancestor's) was written since it was placed.
  void SyncStatic(ColliderProxy& c) {
    const std::uint64_t stamp = ChainStamp(c.collider->gameObject());
    if (stamp == c.stamp) return;
    c.stamp = stamp;
    const Transform& t = c.collider->transform();
    if (glm::abs(t.lossyScale()) != c.builtScale) {
      c.needsRebuild = true;
      dirty = true;
      return;
    }
    c.world = WorldShape::Of(c.built, t);
    MoveOwnObject(c);
    if (!c.mobile) {
      c.mobile = true;
      movers.push_back(&c);
    }
  }

  // Children and followers of a body take the body's pose (their local offsets fixed).
  void PlaceParts(BodyProxy& b, const btTransform& bodyT) {
    for (ColliderProxy* c : b.solids) {
      const Pose p = Gl(bodyT * c->local);
      // The transform is the truth for the pose; the offset keeps child objects honest too.
      c->world = WorldShape::Of(c->built, c->collider->transform());
      c->world.MoveTo(p.p, p.q);
    }
    for (ColliderProxy* c : b.triggers) {
      c->world = WorldShape::Of(c->built, c->collider->transform());
      if (c->object) {
        c->object->setWorldTransform(bodyT * c->local);
        world.updateSingleAabb(c->object.get());
      }
    }
  }

  // A body whose transform was written from outside since the world last wrote it.
  void SyncBodyFromTransform(BodyProxy& b) {
    const std::uint64_t stamp = ChainStamp(b.rb->gameObject());
    if (stamp == b.stamp) return;
    b.stamp = stamp;
    b.pose = PoseOf(b.rb->transform());
    const btTransform t = Bt(b.pose);
    b.body->setWorldTransform(t);
    if (!b.kinematic) b.body->setInterpolationWorldTransform(t);
    world.updateSingleAabb(b.body.get());
    PlaceParts(b, t);
  }

  // Before a query: whatever moved since the last step is seen where it stands now.
  // A cone casts a hundred rays a frame: when no transform anywhere has changed since the last
  // sync, there is nothing to bring up to date.
  void SyncForQuery() {
    NoticeHierarchy();
    if (!dirty && Transform::anyChangeCount() == syncedChanges) return;
    ++version;
    Reconcile();
    for (ColliderProxy* c : movers) SyncStatic(*c);
    for (auto& [seq, b] : bodies)
      if (b->inWorld) SyncBodyFromTransform(*b);
    Reconcile();
    syncedChanges = Transform::anyChangeCount();
  }

  void SyncAllTransforms() {
    ++version;
    Reconcile();
    for (auto& [seq, c] : colliders)
      if (c->placed && !c->body) SyncStatic(*c);
    SyncForQuery();
  }

  // ---- the step ------------------------------------------------------------------------------

  void Step(float dt) {
    ++version;
    for (auto& [seq, cp] : colliders) {
      ColliderProxy& c = *cp;
      if (!c.placed) continue;
      if (!c.collider->shape().SameAs(c.built) || c.trigger != c.collider->isTrigger ||
          (c.body && glm::abs(c.collider->transform().lossyScale()) != c.builtScale)) {
        c.needsRebuild = true;
        dirty = true;
      } else if (!c.body) {
        SyncStatic(c);
      }
    }
    for (auto& [seq, b] : bodies)
      if (b->kinematic != b->rb->isKinematic) dirty = true;
    Reconcile();
    for (auto& [seq, bp] : bodies) {
      BodyProxy& b = *bp;
      Rigidbody& rb = *b.rb;
      SyncBodyFromTransform(b);
      ApplyBodySettings(b);
      btRigidBody& body = *b.body;
      if (b.kinematic) {
        Pose target = PoseOf(rb.transform());
        if (rb.hasMovePosition_) target.p = rb.movePosition_;
        if (rb.hasMoveRotation_) target.q = rb.moveRotation_;
        b.motion->target = Bt(target);
        PlaceParts(b, Bt(target));
      } else {
        const float m = std::max(rb.mass, 1e-6f);
        const btVector3 lf = body.getLinearFactor();
        Vector3 v =
            rb.velocity_ + (rb.pendingForce_ / m + rb.pendingAccel_) * dt + rb.pendingImpulse_ / m + rb.pendingDeltaV_;
        v *= 1.0f / (1.0f + std::max(rb.drag, 0.0f) * dt);
        body.setLinearVelocity(Bt(v) * lf);
        const btVector3 af = body.getAngularFactor();
        Vector3 w = rb.angularVelocity_ + rb.pendingAngAccel_ * dt + rb.pendingDeltaW_;
        w *= 1.0f / (1.0f + std::max(rb.angularDrag, 0.0f) * dt);
        body.setAngularVelocity(Bt(w) * af);
        if (rb.pendingTorque_ != Vector3(0.0f)) body.applyTorque(Bt(rb.pendingTorque_));
        if (rb.pendingTorqueImpulse_ != Vector3(0.0f)) body.applyTorqueImpulse(Bt(rb.pendingTorqueImpulse_));
        PlaceParts(b, body.getWorldTransform());
      }
      rb.pendingForce_ = rb.pendingAccel_ = rb.pendingImpulse_ = rb.pendingDeltaV_ = Vector3(0.0f);
      rb.pendingTorque_ = rb.pendingAngAccel_ = rb.pendingTorqueImpulse_ = rb.pendingDeltaW_ = Vector3(0.0f);
    }

    world.stepSimulation(dt, 1, dt);

    for (auto& [seq, bp] : bodies) {
      BodyProxy& b = *bp;
      Rigidbody& rb = *b.rb;
      btRigidBody& body = *b.body;
      const Pose now = Gl(body.getWorldTransform());
      if (!b.kinematic || rb.hasMovePosition_ || rb.hasMoveRotation_) {
        rb.transform().SetPositionAndRotation(now.p, now.q);
      }
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
      rb.velocity_ = Gl(body.getLinearVelocity());
      rb.angularVelocity_ = Gl(body.getAngularVelocity());
      b.pose = PoseOf(rb.transform());
      b.stamp = ChainStamp(rb.gameObject());
      world.updateSingleAabb(&body);
      PlaceParts(b, body.getWorldTransform());
    }
    triggerPairs.Update(dispatcher);
  }

  // ---- adding and removing -------------------------------------------------------------------

  void AddCollider(Collider& collider) {
    if (collider.proxy_) return;
    auto c = std::make_unique<ColliderProxy>();
    c->collider = &collider;
    c->seq = nextSeq++;
    collider.proxy_ = c.get();
    colliders.emplace(c->seq, std::move(c));
    dirty = true;
    ++version;
  }

  void RemoveCollider(Collider& collider, bool notify) {
    ColliderProxy* c = collider.proxy_;
    if (!c) return;
    // Pairs end with the collider; those whose enter went out get their leave now, while
    // both colliders still exist (a destroyed one is freed before the next step).
    const std::vector<TriggerPairs::Pair> ended = triggerPairs.Detach(c->seq);
    ++version;
    Unplace(*c);
    std::erase(movers, c);
    collider.proxy_ = nullptr;
    colliders.erase(c->seq);
    if (!notify) return;
    for (const TriggerPairs::Pair& p : ended) TriggerPairs::SendExits(p);
  }

  void AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto b = std::make_unique<BodyProxy>();
    b->rb = &rb;
    b->seq = nextSeq++;
    b->pose = PoseOf(rb.transform());
    rb.proxy_ = b.get();
    bodies.emplace(b->seq, std::move(b));
    dirty = true;
    ++version;
    RebuildBody(*rb.proxy_);
  }

  void RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    ++version;
    for (ColliderProxy* c : std::vector<ColliderProxy*>(b->solids)) Unplace(*c);
    for (ColliderProxy* c : std::vector<ColliderProxy*>(b->triggers)) Unplace(*c);
    if (b->inWorld) world.removeRigidBody(b->body.get());
    rb.proxy_ = nullptr;
    bodies.erase(b->seq);
    dirty = true;
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddCollider(Collider& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) { impl_->RemoveCollider(collider, notify); }
void PhysicsWorld::PlacePending() { impl_->Reconcile(); }
void PhysicsWorld::ShapeChanged(Collider& collider) {
  if (collider.proxy_) {
    collider.proxy_->needsRebuild = true;
    impl_->dirty = true;
    ++impl_->version;
  }
}
void PhysicsWorld::AddBody(Rigidbody& body) { impl_->AddBody(body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { impl_->RemoveBody(body); }
void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->SyncAllTransforms(); }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool triggers, RaycastHit& hit) {
  impl_->SyncForQuery();
  return impl_->queries.Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              int layerMask, bool triggers, RaycastHit& hit) {
  impl_->SyncForQuery();
  return impl_->queries.SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, hit);
}
bool PhysicsWorld::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                               float maxDistance, int layerMask, bool triggers, RaycastHit& hit) {
  impl_->SyncForQuery();
  return impl_->queries.CapsuleCast(p1, p2, radius, direction, maxDistance, layerMask, triggers, hit);
}
void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, bool triggers,
                                 std::vector<Collider*>& out) {
  impl_->SyncForQuery();
  impl_->queries.OverlapSphere(center, radius, layerMask, triggers, out);
}
void PhysicsWorld::Gather(const Vector3& center, float radius, int layerMask, bool triggers,
                          std::vector<RayCandidate>& out) {
  impl_->SyncForQuery();
  impl_->queries.Gather(center, radius, layerMask, triggers, out);
}
bool PhysicsWorld::RaycastAmong(const std::vector<RayCandidate>& candidates, const Vector3& origin,
                                const Vector3& direction, float maxDistance, RaycastHit& hit) {
  return WorldQueries::RaycastAmong(candidates, origin, direction, maxDistance, hit);
}
std::uint64_t PhysicsWorld::queryVersion() {
  impl_->SyncForQuery();
  return impl_->version;
}
std::size_t PhysicsWorld::touchingPairCount() const { return impl_->triggerPairs.touchingCount(); }

}  // namespace platform
