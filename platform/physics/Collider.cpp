/*
 * Ties a collider to the physics world and works out what follows from its shape: the body it
 * belongs to, its world-space box and its own material. OnEnable finds the PhysicsSystem and
 * registers the collider; OnDisable, or failing that the destructor, takes it out again, with
 * world_ as the mark of being registered. Bounds come from shape() and a transform, without asking
 * the physics world.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

DOORSTEP_TYPE(Collider) {
  r.Field("isTrigger", &Collider::isTrigger);
  r.Field("material", &Collider::sharedMaterial);
}

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this, false);
}

PhysicMaterial& Collider::material() {
  // A sharedMaterial assigned since the last call also lands here, and a fresh copy is made from
  // it.
  if (!ownMaterial_ || sharedMaterial != ownMaterial_) {
    const PhysicMaterial& from = effectiveMaterial();
    ownMaterial_ = std::make_shared<PhysicMaterial>(from);
    ownMaterial_->name = from.name + " (Instance)";
    // Replaced last, because from may refer to the very material that sharedMaterial holds.
    sharedMaterial = ownMaterial_;
  }
  return *ownMaterial_;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (shape().kind == ColliderShape::Kind::Mesh) return nullptr;
  // The nearest body ends the search even when it is disabled: the result is then nullptr, not a
  // body further up.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb->isActiveAndEnabled() ? rb : nullptr;
  return nullptr;
}

namespace {

// The box around a mesh's vertices placed by toWorld; a point at origin when it has none.
template <class ToWorld>
Bounds MeshBounds(const ColliderShape& s, const Vector3& origin, ToWorld toWorld) {
  if (!s.vertices || s.vertices->empty()) return {origin, Vector3(0.0f)};
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vector3& v : *s.vertices) {
    const Vector3 w = toWorld(v);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return Bounds::FromMinMax(lo, hi);
}

}  // namespace

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const ColliderShape s = shape();
  // A mesh goes through the object's full matrix, which a parent's scale may have sheared.
  if (s.kind == ColliderShape::Kind::Mesh)
    return MeshBounds(s, t.position(), [&](const Vector3& v) { return t.TransformPoint(v); });
  return BoundsAt(t.position(), t.rotation(), t.lossyScale());
}

Bounds Collider::BoundsAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const {
  const ColliderShape s = shape();
  const Vector3 sc = glm::abs(scale);
  const glm::mat3 R = glm::mat3_cast(rotation);
  // The offset keeps the sign of the scale, so mirroring moves the centre to the other side, while
  // the dimensions below use absolute values.
  const Vector3 c = position + rotation * (scale * s.center);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 h = glm::abs(s.size * sc) * 0.5f;
      Vector3 e(0.0f);
      // Each rotated axis adds its absolute reach: half sides of 1 turned 45 degrees about y give
      // extents of about 1.414, 1 and 1.414.
      for (int i = 0; i < 3; ++i) e += glm::abs(R[i]) * h[i];
      return {c, e};
    }
    case ColliderShape::Kind::Sphere: return {c, Vector3(std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}))};
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float r = std::abs(s.radius) * std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      // Half the straight part between the caps: height 2 and radius 0.5 at scale 1 give 0.5, and
      // a capsule shorter than its caps gives 0, a sphere.
      const float half = std::max(std::abs(s.height) * sc[axis] * 0.5f - r, 0.0f);
      return {c, glm::abs(R[axis]) * half + Vector3(r)};
    }
    case ColliderShape::Kind::Mesh:
      return MeshBounds(s, position, [&](const Vector3& v) { return position + rotation * (scale * v); });
  }
  return {c, Vector3(0.0f)};
}

void Collider::OnEnable() {
  PhysicsSystem* system = PhysicsSystem::Of(gameObject().engine());
  if (!system) {
    // Remembering the engine keeps its many colliders from each logging the same error.
    static const Engine* warned = nullptr;
    if (warned != &gameObject().engine()) {
      warned = &gameObject().engine();
      Log::Error("Physics: no PhysicsSystem in the engine, so the collider on " + gameObject().name() +
                 " takes no part; add one with engine.AddSystem(std::make_unique<PhysicsSystem>())");
    }
    return;
  }
  world_ = &system->world();
  world_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (!world_) return;
  PhysicsWorld* world = world_;
  world_ = nullptr;
  world->RemoveCollider(*this);
}

}  // namespace platform
