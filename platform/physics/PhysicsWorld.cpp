#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HookGuard.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

namespace geo = geometry;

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

// User index on Bullet objects: what the user pointer points to.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Longest reach of a query through the broadphase; farther distances are cut to this.
constexpr float kFarDistance = 1.0e5f;
// Capsule casts go through Bullet's sweep, whose fraction loses precision over long sweeps.
constexpr float kFarCapsuleCast = 1.0e3f;
// A sweep that meets a collider at this fraction or less started in contact with it.
constexpr float kStartContactFraction = 1.0e-6f;
// Relative tangential speed (m/s) above which a contact uses dynamic rather than static friction.
constexpr float kSlidingSpeed = 0.01f;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct Pose {
  Vector3 p{0.0f};
  Quaternion q{1, 0, 0, 0};
  bool operator==(const Pose&) const = default;
};
btTransform Bt(const Pose& pose) { return btTransform(Bt(pose.q), Bt(pose.p)); }
Pose Gl(const btTransform& t) { return {Gl(t.getOrigin()), Gl(t.getRotation())}; }

Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

// Changes whenever the object's transform or any ancestor's is written.
std::uint64_t ChainStamp(const GameObject& o) {
  std::uint64_t h = 0;
  for (const GameObject* g = &o; g; g = g->parent()) h = h * 1000003u + g->transform().changeCount() + 1;
  return h;
}

// The exact world-space form of a collider, as the closed-form queries use it.
struct WorldShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vector3 c{0.0f};  // centre; the object's origin for meshes
  Quaternion q{1, 0, 0, 0};
  glm::mat3 R{1.0f};
  bool aligned = true;       // R is the identity
  Vector3 h{0.0f};           // box half extents
  float r = 0.0f;            // sphere and capsule radius
  Vector3 a{0.0f}, b{0.0f};  // capsule segment
  float capsuleHalf = 0.0f;  // half the segment length
  int axis = 1;

  Vector3 ToLocal(const Vector3& p) const { return aligned ? p - c : glm::transpose(R) * (p - c); }
  Vector3 DirToLocal(const Vector3& d) const { return aligned ? d : glm::transpose(R) * d; }
  Vector3 DirToWorld(const Vector3& d) const { return aligned ? d : R * d; }
};

WorldShape MakeWorldShape(const ColliderShape& s, const Transform& t) {
  WorldShape w;
  w.kind = s.kind;
  const Vector3 scale = t.lossyScale();
  const Vector3 sc = glm::abs(scale);
  w.q = t.rotation();
  w.R = glm::mat3_cast(w.q);
  w.aligned = w.R == glm::mat3(1.0f);
  const Vector3 origin = t.position();
  w.c = s.kind == ColliderShape::Kind::Mesh ? origin : origin + w.q * (scale * s.center);
  switch (s.kind) {
    case ColliderShape::Kind::Box: w.h = glm::abs(s.size * sc) * 0.5f; break;
    case ColliderShape::Kind::Sphere: w.r = std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}); break;
    case ColliderShape::Kind::Capsule: {
      w.axis = std::clamp(s.direction, 0, 2);
      const int u = (w.axis + 1) % 3, v = (w.axis + 2) % 3;
      w.r = std::abs(s.radius) * std::max(sc[u], sc[v]);
      const float height = std::abs(s.height) * sc[w.axis];
      w.capsuleHalf = std::max(height * 0.5f - w.r, 0.0f);
      const Vector3 axisWorld = w.R[w.axis];
      w.a = w.c - axisWorld * w.capsuleHalf;
      w.b = w.c + axisWorld * w.capsuleHalf;
      break;
    }
    case ColliderShape::Kind::Mesh:
      w.h = sc;  // the mesh's scale, baked into its vertices
      break;
  }
  return w;
}

struct MeshData {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

// Kinematic bodies take their target pose from here at the start of each step, so Bullet
// works out their velocity and they push dynamic bodies.
struct TargetMotionState : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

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

}  // namespace

struct BodyProxy;

struct ColliderProxy {
  Collider* collider = nullptr;
  std::uint64_t seq = 0;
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

namespace {

struct TriggerPair {
  Ref<Collider> a, b;  // a entered the world first
  // Which sides have had their enter hook: a leave goes to exactly those, so that a hook
  // switching a collider off halfway through an enter keeps both sides' counts even.
  bool sentA = false, sentB = false;
  bool announced() const { return sentA || sentB; }
};
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

PairKey KeyOf(const ColliderProxy& x, const ColliderProxy& y) {
  return x.seq < y.seq ? PairKey{x.seq, y.seq} : PairKey{y.seq, x.seq};
}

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

  std::map<std::uint64_t, std::unique_ptr<ColliderProxy>> colliders;  // by entry order
  std::map<std::uint64_t, std::unique_ptr<BodyProxy>> bodies;
  std::vector<ColliderProxy*> movers;  // static colliders that have moved
  std::map<PairKey, TriggerPair> touching;
  std::uint64_t syncedChanges = ~std::uint64_t{0};  // Transform::anyChangeCount() at the last query sync
  std::uint64_t nextSeq = 1;
  bool dirty = false;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.getDispatchInfo().m_allowedCcdPenetration = 0;
    world.setGravity(btVector3(0, 0, 0));  // each body carries its own
    world.beforeSolve = [this] { ApplyMaterials(); };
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

  void BuildShape(ColliderProxy& c) {
    c.needsRebuild = false;
    c.shape.reset();
    c.mesh.reset();
    c.built = c.collider->shape();
    const Transform& t = c.collider->transform();
    c.builtScale = glm::abs(t.lossyScale());
    c.world = MakeWorldShape(c.built, t);
    const WorldShape& w = c.world;
    switch (c.built.kind) {
      case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(Bt(w.h));
        const float minHalf = std::min({w.h.x, w.h.y, w.h.z});
        box->setMargin(std::min(0.04f, minHalf * 0.5f));
        c.shape = std::move(box);
        break;
      }
      case ColliderShape::Kind::Sphere: c.shape = std::make_unique<btSphereShape>(std::max(w.r, 1e-4f)); break;
      case ColliderShape::Kind::Capsule: {
        const float r = std::max(w.r, 1e-4f), len = 2.0f * w.capsuleHalf;
        if (w.axis == 0)
          c.shape = std::make_unique<btCapsuleShapeX>(r, len);
        else if (w.axis == 2)
          c.shape = std::make_unique<btCapsuleShapeZ>(r, len);
        else
          c.shape = std::make_unique<btCapsuleShape>(r, len);
        break;
      }
      case ColliderShape::Kind::Mesh: BuildMesh(c); break;
    }
    if (c.shape) c.shape->setUserPointer(&c);
  }

  void BuildMesh(ColliderProxy& c) {
    const auto* verts = c.built.vertices;
    const auto* idx = c.built.indices;
    const std::string& name = c.collider->gameObject().name();
    if (!verts || !idx || idx->empty()) return;  // nothing to collide with
    if (idx->size() % 3 != 0) {
      Log::Error("MeshCollider on " + name + ": " + std::to_string(idx->size()) +
                 " triangle indices is not a multiple of 3; the mesh is left out");
      return;
    }
    for (std::size_t i = 0; i < idx->size(); ++i)
      if ((*idx)[i] < 0 || static_cast<std::size_t>((*idx)[i]) >= verts->size()) {
        Log::Error("MeshCollider on " + name + ": index " + std::to_string(i) + " (" + std::to_string((*idx)[i]) +
                   ") is outside the " + std::to_string(verts->size()) + " vertices; the mesh is left out");
        return;
      }
    auto mesh = std::make_unique<MeshData>();
    const Vector3 scale = c.collider->transform().lossyScale();
    mesh->vertices.reserve(verts->size() * 3);
    for (const Vector3& v : *verts) {
      const Vector3 s = v * scale;
      mesh->vertices.insert(mesh->vertices.end(), {s.x, s.y, s.z});
    }
    mesh->indices = *idx;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(verts->size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->array = std::make_unique<btTriangleIndexVertexArray>();
    mesh->array->addIndexedMesh(part, PHY_INTEGER);
    c.shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    c.mesh = std::move(mesh);
  }

  btTransform ColliderTransform(const ColliderProxy& c) const { return Bt(Pose{c.world.c, c.world.q}); }

  void Place(ColliderProxy& c) {
    if (c.needsRebuild) BuildShape(c);
    c.placed = true;
    c.trigger = c.collider->isTrigger;
    c.stamp = ChainStamp(c.collider->gameObject());
    Rigidbody* rb = c.built.kind == ColliderShape::Kind::Mesh ? nullptr : c.collider->attachedRigidbody();
    c.body = rb ? rb->proxy_ : nullptr;
    if (!c.shape) return;  // an empty or refused mesh: registered, never met
    if (c.body) {
      c.local = Bt(PoseOf(rb->transform())).inverse() * ColliderTransform(c);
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
    c.object->setWorldTransform(ColliderTransform(c));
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
      c->local = Bt(b.pose).inverse() * ColliderTransform(*c);
      b.compound->addChildShape(c->local, c->shape.get());
    }
    for (ColliderProxy* c : b.triggers) c->local = Bt(b.pose).inverse() * ColliderTransform(*c);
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

  void Reconcile() {
    if (!dirty) return;
    dirty = false;
    for (auto& [seq, b] : bodies)
      if (b->kinematic != b->rb->isKinematic) b->dirty = true;
    for (auto& [seq, cp] : colliders) {
      ColliderProxy& c = *cp;
      Rigidbody* rb = c.collider->shape().kind == ColliderShape::Kind::Mesh ? nullptr : c.collider->attachedRigidbody();
      BodyProxy* want = rb ? rb->proxy_ : nullptr;
      if (!c.placed || c.needsRebuild || c.body != want || c.trigger != c.collider->isTrigger) {
        Unplace(c);
        Place(c);
      }
    }
    for (auto& [seq, b] : bodies)
      if (b->dirty) RebuildBody(*b);
    dirty = false;
  }

  // ---- keeping poses in step with transforms -------------------------------------------------

  void MoveOwnObject(ColliderProxy& c) {
    if (!c.object) return;
    c.object->setWorldTransform(ColliderTransform(c));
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
    c.world = MakeWorldShape(c.built, t);
    MoveOwnObject(c);
    if (!c.mobile) {
      c.mobile = true;
      movers.push_back(&c);
    }
  }

  // Children and followers of a body take the body's pose (their local offsets fixed).
  void PlaceParts(BodyProxy& b, const btTransform& bodyT) {
    for (ColliderProxy* c : b.solids) {
      const btTransform t = bodyT * c->local;
      const Pose p = Gl(t);
      c->world = MakeWorldShape(c->built, c->collider->transform());
      // The transform is the truth for the pose; the offset keeps child objects honest too.
      c->world.c = p.p;
      c->world.q = p.q;
      c->world.R = glm::mat3_cast(p.q);
      c->world.aligned = c->world.R == glm::mat3(1.0f);
      if (c->built.kind == ColliderShape::Kind::Capsule) {
        const Vector3 axisWorld = c->world.R[c->world.axis];
        c->world.a = c->world.c - axisWorld * c->world.capsuleHalf;
        c->world.b = c->world.c + axisWorld * c->world.capsuleHalf;
      }
    }
    for (ColliderProxy* c : b.triggers) {
      c->world = MakeWorldShape(c->built, c->collider->transform());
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
    if (!dirty && Transform::anyChangeCount() == syncedChanges) return;
    Reconcile();
    for (ColliderProxy* c : movers) SyncStatic(*c);
    for (auto& [seq, b] : bodies)
      if (b->inWorld) SyncBodyFromTransform(*b);
    Reconcile();
    syncedChanges = Transform::anyChangeCount();
  }

  void SyncAllTransforms() {
    Reconcile();
    for (auto& [seq, c] : colliders)
      if (c->placed && !c->body) SyncStatic(*c);
    SyncForQuery();
  }

  // ---- the step ------------------------------------------------------------------------------

  void Step(float dt) {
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
    UpdateTouching();
  }

  // ---- materials -----------------------------------------------------------------------------

  ColliderProxy* ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->solids.size()) return b->solids[childIndex];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
  }

  void ApplyMaterials() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      const btRigidBody* r0 = btRigidBody::upcast(o0);
      const btRigidBody* r1 = btRigidBody::upcast(o1);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        btManifoldPoint& pt = m->getContactPoint(j);
        const ColliderProxy* a = ColliderOf(o0, pt.m_index0);
        const ColliderProxy* b = ColliderOf(o1, pt.m_index1);
        if (!a || !b) continue;
        const PhysicMaterial& ma = a->collider->effectiveMaterial();
        const PhysicMaterial& mb = b->collider->effectiveMaterial();
        btVector3 rel(0, 0, 0);
        if (r0) rel += r0->getVelocityInLocalPoint(pt.getPositionWorldOnA() - r0->getCenterOfMassPosition());
        if (r1) rel -= r1->getVelocityInLocalPoint(pt.getPositionWorldOnB() - r1->getCenterOfMassPosition());
        const btVector3 tangential = rel - pt.m_normalWorldOnB * rel.dot(pt.m_normalWorldOnB);
        const bool sliding = tangential.length2() > kSlidingSpeed * kSlidingSpeed;
        pt.m_combinedFriction = sliding ? PhysicMaterial::Combine(ma.dynamicFriction, mb.dynamicFriction,
                                                                  ma.frictionCombine, mb.frictionCombine)
                                        : PhysicMaterial::Combine(ma.staticFriction, mb.staticFriction,
                                                                  ma.frictionCombine, mb.frictionCombine);
        pt.m_combinedRestitution =
            PhysicMaterial::Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
        pt.m_combinedRollingFriction = 0;
        pt.m_combinedSpinningFriction = 0;
      }
    }
  }

  // ---- trigger pairs -------------------------------------------------------------------------

  void UpdateTouching() {
    std::map<PairKey, TriggerPair> now;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() >= 0) continue;  // near, not touching
        ColliderProxy* a = ColliderOf(o0, pt.m_index0);
        ColliderProxy* b = ColliderOf(o1, pt.m_index1);
        if (!a || !b || a == b || (!a->trigger && !b->trigger)) continue;
        const PairKey key = KeyOf(*a, *b);
        if (now.count(key)) continue;
        if (a->seq > b->seq) std::swap(a, b);
        now.emplace(key, TriggerPair{a->collider, b->collider});
      }
    }
    std::vector<TriggerPair> exits;
    std::vector<PairKey> enters;
    for (auto& [key, pair] : touching)
      if (!now.count(key) && pair.announced()) exits.push_back(pair);
    for (auto& [key, pair] : now) {
      if (auto it = touching.find(key); it != touching.end()) {
        pair.sentA = it->second.sentA;
        pair.sentB = it->second.sentB;
      } else {
        enters.push_back(key);
      }
    }
    touching = std::move(now);
    for (const TriggerPair& p : exits) SendExits(p);
    for (const PairKey& key : enters) SendEnters(key);
  }

  // Each side is looked up again before its hook: an earlier hook may have ended the pair.
  void SendEnters(const PairKey& key) {
    auto it = touching.find(key);
    if (it == touching.end() || it->second.announced()) return;
    Collider* a = it->second.a.get();
    Collider* b = it->second.b.get();
    if (!a || !b) return;
    it->second.sentA = true;
    SendTo(*a, *b, true);
    it = touching.find(key);
    if (it == touching.end()) return;
    it->second.sentB = true;
    SendTo(*b, *a, true);
  }

  static void SendExits(const TriggerPair& p) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    if (p.sentA) SendTo(*a, *b, false);
    if (p.sentB) SendTo(*b, *a, false);
  }

  static void SendTo(Collider& self, Collider& other, bool enter) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
    for (GameObject* o : targets) {
      if (!o) continue;
      for (std::size_t i = 0; i < o->components().size(); ++i) {
        if (!o->activeInHierarchy()) break;
        auto* b = dynamic_cast<Behaviour*>(o->components()[i].get());
        if (!b || !b->isActiveAndEnabled()) continue;
        if (enter)
          GuardHook("OnTriggerEnter", *b, [&] { b->OnTriggerEnter(other); });
        else
          GuardHook("OnTriggerExit", *b, [&] { b->OnTriggerExit(other); });
      }
    }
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
  }

  void RemoveCollider(Collider& collider, bool notify) {
    ColliderProxy* c = collider.proxy_;
    if (!c) return;
    // Pairs end with the collider; those whose enter went out get their leave now, while
    // both colliders still exist (a destroyed one is freed before the next step).
    std::vector<TriggerPair> ended;
    for (auto it = touching.begin(); it != touching.end();) {
      if (it->first.first == c->seq || it->first.second == c->seq) {
        if (it->second.announced()) ended.push_back(it->second);
        it = touching.erase(it);
      } else {
        ++it;
      }
    }
    Unplace(*c);
    std::erase(movers, c);
    collider.proxy_ = nullptr;
    colliders.erase(c->seq);
    if (!notify) return;
    for (const TriggerPair& p : ended) SendExits(p);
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
    RebuildBody(*rb.proxy_);
  }

  void RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    for (ColliderProxy* c : std::vector<ColliderProxy*>(b->solids)) Unplace(*c);
    for (ColliderProxy* c : std::vector<ColliderProxy*>(b->triggers)) Unplace(*c);
    if (b->inWorld) world.removeRigidBody(b->body.get());
    rb.proxy_ = nullptr;
    bodies.erase(b->seq);
    dirty = true;
  }

  // ---- queries -------------------------------------------------------------------------------

  static bool Accepts(const ColliderProxy& c, int mask, bool triggers) {
    if (c.trigger && !triggers) return false;
    return (static_cast<unsigned>(mask) >> c.collider->gameObject().layer()) & 1u;
  }

  template <class Visit>
  static void ForEachCollider(const btBroadphaseProxy* proxy, Visit&& visit) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderObject) {
      visit(*static_cast<ColliderProxy*>(o->getUserPointer()));
    } else if (o->getUserIndex() == kBodyObject) {
      for (ColliderProxy* c : static_cast<BodyProxy*>(o->getUserPointer())->solids) visit(*c);
    }
  }

  struct Best {
    float t = std::numeric_limits<float>::infinity();
    const ColliderProxy* collider = nullptr;
    Vector3 point{0.0f}, normal{0.0f};
    // Ties go to the collider that entered the world first.
    bool Improves(float tt, const ColliderProxy& c) const {
      return tt < t || (tt == t && collider && c.seq < collider->seq);
    }
  };

  struct RayCallback : btBroadphaseRayCallback {
    std::function<bool(const btBroadphaseProxy*)> fn;
    bool process(const btBroadphaseProxy* proxy) override { return fn(proxy); }
  };
  struct AabbCallback : btBroadphaseAabbCallback {
    std::function<bool(const btBroadphaseProxy*)> fn;
    bool process(const btBroadphaseProxy* proxy) override { return fn(proxy); }
  };

  template <class F>
  void CastThroughBroadphase(const Vector3& o, const Vector3& d, float reach, float inflate, F&& onProxy) {
    const float lambda = std::min(reach, kFarDistance);
    RayCallback cb;
    for (int i = 0; i < 3; ++i) {
      cb.m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
      cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = lambda;
    cb.fn = [&](const btBroadphaseProxy* p) {
      onProxy(p);
      return true;
    };
    broadphase.rayTest(Bt(o), Bt(o + d * lambda), cb, btVector3(-inflate, -inflate, -inflate),
                       btVector3(inflate, inflate, inflate));
  }

  struct MeshRay : btTriangleCallback {
    Vector3 o, d;
    bool cullBack = true;
    float best = std::numeric_limits<float>::infinity();
    Vector3 normal{0.0f};
    void processTriangle(btVector3* tri, int, int) override {
      const Vector3 a = Gl(tri[0]), b = Gl(tri[1]), c = Gl(tri[2]);
      float t;
      if (geo::RayTriangle(o, d, a, b, c, cullBack, t) && t < best) {
        best = t;
        normal = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(normal, d) > 0.0f) normal = -normal;
      }
    }
  };

  // Exact first entry of the ray into one collider; colliders holding the origin are skipped.
  static bool RayCollider(const ColliderProxy& c, const Vector3& o, const Vector3& d, float maxT, float& t,
                          Vector3& normal) {
    const WorldShape& w = c.world;
    switch (c.built.kind) {
      case ColliderShape::Kind::Box: {
        const Vector3 lo = w.ToLocal(o), ld = w.DirToLocal(d);
        float t0, t1;
        int axis;
        if (!geo::RayBox(lo, ld, w.h, t0, t1, axis) || t0 < 0.0f || t0 > maxT || axis < 0) return false;
        Vector3 n(0.0f);
        n[axis] = ld[axis] > 0.0f ? -1.0f : 1.0f;
        t = t0;
        normal = w.DirToWorld(n);
        return true;
      }
      case ColliderShape::Kind::Sphere: {
        if (!geo::RaySphere(o, d, w.c, w.r, t) || t > maxT) return false;
        normal = glm::normalize(o + d * t - w.c);
        return true;
      }
      case ColliderShape::Kind::Capsule: {
        const Vector3 q = geo::ClosestPointOnSegment(o, w.a, w.b);
        if (glm::dot(o - q, o - q) < w.r * w.r) return false;
        if (!geo::RayCapsule(o, d, w.a, w.b, w.r, t) || t > maxT) return false;
        const Vector3 p = o + d * t;
        normal = glm::normalize(p - geo::ClosestPointOnSegment(p, w.a, w.b));
        return true;
      }
      case ColliderShape::Kind::Mesh: {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(c.shape.get());
        MeshRay cb;
        cb.o = w.ToLocal(o);
        cb.d = w.DirToLocal(d);
        cb.cullBack = !Physics::queriesHitBackfaces;
        const float reach = std::min(maxT, kFarDistance);
        mesh->performRaycast(&cb, Bt(cb.o), Bt(cb.o + cb.d * reach));
        if (cb.best > maxT) return false;
        t = cb.best;
        normal = w.DirToWorld(cb.normal);
        return true;
      }
    }
    return false;
  }

  bool Raycast(const Vector3& o, const Vector3& d, float maxT, int mask, bool triggers, RaycastHit& hit) {
    SyncForQuery();
    Best best;
    CastThroughBroadphase(o, d, maxT, 0.0f, [&](const btBroadphaseProxy* p) {
      ForEachCollider(p, [&](const ColliderProxy& c) {
        if (!Accepts(c, mask, triggers) || !c.shape) return;
        float t;
        Vector3 n;
        if (RayCollider(c, o, d, maxT, t, n) && best.Improves(t, c)) {
          best.t = t;
          best.collider = &c;
          best.normal = n;
          best.point = o + d * t;
        }
      });
    });
    return Fill(best, hit);
  }

  static bool Fill(const Best& best, RaycastHit& hit) {
    if (!best.collider) return false;
    hit.point = best.point;
    hit.normal = best.normal;
    hit.distance = best.t;
    hit.collider = best.collider->collider;
    hit.rigidbody = hit.collider->attachedRigidbody();
    if (best.collider->built.kind == ColliderShape::Kind::Mesh) hit.rigidbody = nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &hit.collider->transform();
    return true;
  }

  struct MeshSweep : btTriangleCallback {
    Vector3 o, d;
    float r = 0;
    bool overlapped = false;
    float best = std::numeric_limits<float>::infinity();
    Vector3 tri[3];
    void processTriangle(btVector3* t3, int, int) override {
      const Vector3 a = Gl(t3[0]), b = Gl(t3[1]), c = Gl(t3[2]);
      const Vector3 q = geo::ClosestPointOnTriangle(o, a, b, c);
      if (glm::dot(q - o, q - o) < r * r) {
        overlapped = true;
        return;
      }
      float t;
      if (geo::SphereSweepTriangle(o, d, r, a, b, c, t) && t < best) {
        best = t;
        tri[0] = a;
        tri[1] = b;
        tri[2] = c;
      }
    }
  };

  // Exact first touch of a swept sphere; colliders it overlaps at the start are skipped.
  static bool SweepCollider(const ColliderProxy& c, const Vector3& o, float r, const Vector3& d, float maxT, float& t,
                            Vector3& point, Vector3& normal) {
    const WorldShape& w = c.world;
    switch (c.built.kind) {
      case ColliderShape::Kind::Box: {
        const Vector3 lo = w.ToLocal(o), ld = w.DirToLocal(d);
        const Vector3 q0 = geo::ClosestPointOnBox(lo, w.h);
        if (glm::dot(q0 - lo, q0 - lo) < r * r) return false;
        if (!geo::SphereSweepBox(lo, ld, r, w.h, t) || t > maxT) return false;
        const Vector3 centre = lo + ld * t;
        const Vector3 q = geo::ClosestPointOnBox(centre, w.h);
        point = w.c + w.DirToWorld(q);
        const Vector3 n = centre - q;
        normal = glm::dot(n, n) > 0.0f ? w.DirToWorld(glm::normalize(n)) : -d;
        return true;
      }
      case ColliderShape::Kind::Sphere: {
        if (glm::dot(o - w.c, o - w.c) < (r + w.r) * (r + w.r)) return false;
        if (!geo::RaySphere(o, d, w.c, w.r + r, t) || t > maxT) return false;
        normal = glm::normalize(o + d * t - w.c);
        point = w.c + normal * w.r;
        return true;
      }
      case ColliderShape::Kind::Capsule: {
        const Vector3 q0 = geo::ClosestPointOnSegment(o, w.a, w.b);
        if (glm::dot(o - q0, o - q0) < (r + w.r) * (r + w.r)) return false;
        if (!geo::RayCapsule(o, d, w.a, w.b, w.r + r, t) || t > maxT) return false;
        const Vector3 centre = o + d * t;
        const Vector3 q = geo::ClosestPointOnSegment(centre, w.a, w.b);
        normal = glm::normalize(centre - q);
        point = q + normal * w.r;
        return true;
      }
      case ColliderShape::Kind::Mesh: {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(c.shape.get());
        MeshSweep cb;
        cb.o = w.ToLocal(o);
        cb.d = w.DirToLocal(d);
        cb.r = r;
        const float reach = std::min(maxT, kFarDistance);
        mesh->performConvexcast(&cb, Bt(cb.o), Bt(cb.o + cb.d * reach), btVector3(-r, -r, -r), btVector3(r, r, r));
        if (cb.overlapped || cb.best > maxT) return false;
        t = cb.best;
        const Vector3 centre = cb.o + cb.d * t;
        const Vector3 q = geo::ClosestPointOnTriangle(centre, cb.tri[0], cb.tri[1], cb.tri[2]);
        const Vector3 n = centre - q;
        point = w.c + w.DirToWorld(q);
        normal = glm::dot(n, n) > 0.0f ? w.DirToWorld(glm::normalize(n)) : -d;
        return true;
      }
    }
    return false;
  }

  bool SphereCast(const Vector3& o, float r, const Vector3& d, float maxT, int mask, bool triggers, RaycastHit& hit) {
    SyncForQuery();
    Best best;
    CastThroughBroadphase(o, d, maxT, r, [&](const btBroadphaseProxy* p) {
      ForEachCollider(p, [&](const ColliderProxy& c) {
        if (!Accepts(c, mask, triggers) || !c.shape) return;
        float t;
        Vector3 point, n;
        if (SweepCollider(c, o, r, d, maxT, t, point, n) && best.Improves(t, c)) {
          best.t = t;
          best.collider = &c;
          best.point = point;
          best.normal = n;
        }
      });
    });
    return Fill(best, hit);
  }

  struct SweepResult : btCollisionWorld::ConvexResultCallback {
    Vector3 point{0.0f}, normal{0.0f};
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      m_closestHitFraction = r.m_hitFraction;
      point = Gl(r.m_hitPointLocal);
      normal = Gl(normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      return r.m_hitFraction;
    }
  };

  bool CapsuleCast(const Vector3& p1, const Vector3& p2, float r, const Vector3& d, float maxT, int mask, bool triggers,
                   RaycastHit& hit) {
    const Vector3 axis = p2 - p1;
    const float len = glm::length(axis);
    if (len < 1e-6f) return SphereCast(p1, r, d, maxT, mask, triggers, hit);
    SyncForQuery();
    const float reach = std::min(maxT, kFarCapsuleCast);
    btCapsuleShape capsule(std::max(r, 1e-4f), len);
    const Quaternion rot = Quat::FromToRotation(Vec::up, axis / len);
    const Vector3 mid = (p1 + p2) * 0.5f;
    const btTransform from(Bt(rot), Bt(mid)), to(Bt(rot), Bt(mid + d * reach));
    Best best;
    // The capsule's reach around its centre decides which broadphase boxes it can meet.
    CastThroughBroadphase(mid, d, reach, len * 0.5f + r, [&](const btBroadphaseProxy* p) {
      auto* object = static_cast<btCollisionObject*>(p->m_clientObject);
      ForEachCollider(p, [&](const ColliderProxy& c) {
        if (!Accepts(c, mask, triggers) || !c.shape) return;
        SweepResult result;
        const btTransform at = c.body && !c.trigger ? object->getWorldTransform() * c.local : ColliderTransform(c);
        btCollisionWorld::objectQuerySingle(&capsule, from, to, object, c.shape.get(), at, result, 0);
        if (!result.hasHit() || result.m_closestHitFraction <= kStartContactFraction) return;
        const float t = result.m_closestHitFraction * reach;
        if (t > maxT || !best.Improves(t, c)) return;
        best.t = t;
        best.collider = &c;
        best.point = result.point;
        Vector3 n = glm::dot(result.normal, result.normal) > 0.0f ? glm::normalize(result.normal) : -d;
        if (glm::dot(n, d) > 0.0f) n = -n;
        best.normal = n;
      });
    });
    return Fill(best, hit);
  }

  struct MeshOverlap : btTriangleCallback {
    Vector3 c;
    float r = 0;
    bool hit = false;
    void processTriangle(btVector3* t3, int, int) override {
      if (hit) return;
      const Vector3 q = geo::ClosestPointOnTriangle(c, Gl(t3[0]), Gl(t3[1]), Gl(t3[2]));
      hit = glm::dot(q - c, q - c) <= r * r;
    }
  };

  static bool Overlaps(const ColliderProxy& c, const Vector3& centre, float r) {
    const WorldShape& w = c.world;
    switch (c.built.kind) {
      case ColliderShape::Kind::Box: {
        const Vector3 lc = w.ToLocal(centre);
        const Vector3 q = geo::ClosestPointOnBox(lc, w.h);
        return glm::dot(q - lc, q - lc) <= r * r;
      }
      case ColliderShape::Kind::Sphere: return glm::dot(centre - w.c, centre - w.c) <= (r + w.r) * (r + w.r);
      case ColliderShape::Kind::Capsule: {
        const Vector3 q = geo::ClosestPointOnSegment(centre, w.a, w.b);
        return glm::dot(centre - q, centre - q) <= (r + w.r) * (r + w.r);
      }
      case ColliderShape::Kind::Mesh: {
        MeshOverlap cb;
        cb.c = w.ToLocal(centre);
        cb.r = r;
        static_cast<btBvhTriangleMeshShape*>(c.shape.get())
            ->processAllTriangles(&cb, Bt(cb.c - Vector3(r)), Bt(cb.c + Vector3(r)));
        return cb.hit;
      }
    }
    return false;
  }

  void OverlapSphere(const Vector3& centre, float r, int mask, bool triggers, std::vector<Collider*>& out) {
    SyncForQuery();
    std::vector<const ColliderProxy*> found;
    AabbCallback cb;
    cb.fn = [&](const btBroadphaseProxy* p) {
      ForEachCollider(p, [&](const ColliderProxy& c) {
        if (Accepts(c, mask, triggers) && c.shape && Overlaps(c, centre, r)) found.push_back(&c);
      });
      return true;
    };
    broadphase.aabbTest(Bt(centre - Vector3(r)), Bt(centre + Vector3(r)), cb);
    std::sort(found.begin(), found.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->seq < b->seq; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.clear();
    for (const ColliderProxy* c : found) out.push_back(c->collider);
  }
};

}  // namespace platform

namespace platform {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddCollider(Collider& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) { impl_->RemoveCollider(collider, notify); }
void PhysicsWorld::ShapeChanged(Collider& collider) {
  if (collider.proxy_) {
    collider.proxy_->needsRebuild = true;
    impl_->dirty = true;
  }
}
void PhysicsWorld::AddBody(Rigidbody& body) { impl_->AddBody(body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { impl_->RemoveBody(body); }
void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->SyncAllTransforms(); }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool triggers, RaycastHit& hit) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              int layerMask, bool triggers, RaycastHit& hit) {
  return impl_->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, hit);
}
bool PhysicsWorld::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                               float maxDistance, int layerMask, bool triggers, RaycastHit& hit) {
  return impl_->CapsuleCast(p1, p2, radius, direction, maxDistance, layerMask, triggers, hit);
}
void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, bool triggers,
                                 std::vector<Collider*>& out) {
  impl_->OverlapSphere(center, radius, layerMask, triggers, out);
}
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::touchingPairCount() const {
  std::size_t n = 0;
  for (auto& [k, p] : impl_->touching) n += p.announced() ? 1 : 0;
  return n;
}

}  // namespace platform
