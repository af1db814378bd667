#include "platform/physics/Collider.h"

#include <algorithm>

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
  if (!ownMaterial_ || sharedMaterial != ownMaterial_) {
    const PhysicMaterial& from = effectiveMaterial();
    ownMaterial_ = std::make_shared<PhysicMaterial>(from);
    ownMaterial_->name = from.name + " (Instance)";
    sharedMaterial = ownMaterial_;
  }
  return *ownMaterial_;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (shape().kind == ColliderShape::Kind::Mesh) return nullptr;
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb->isActiveAndEnabled() ? rb : nullptr;
  return nullptr;
}

Bounds Collider::bounds() const {
  const ColliderShape s = shape();
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  const Vector3 sc = glm::abs(scale);
  const glm::mat3 R = glm::mat3_cast(t.rotation());
  const Vector3 c = t.position() + t.rotation() * (scale * s.center);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 h = glm::abs(s.size * sc) * 0.5f;
      Vector3 e(0.0f);
      for (int i = 0; i < 3; ++i) e += glm::abs(R[i]) * h[i];
      return {c, e};
    }
    case ColliderShape::Kind::Sphere: return {c, Vector3(std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}))};
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float r = std::abs(s.radius) * std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      const float half = std::max(std::abs(s.height) * sc[axis] * 0.5f - r, 0.0f);
      return {c, glm::abs(R[axis]) * half + Vector3(r)};
    }
    case ColliderShape::Kind::Mesh: {
      if (!s.vertices || s.vertices->empty()) return {t.position(), Vector3(0.0f)};
      Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const Vector3& v : *s.vertices) {
        const Vector3 w = t.TransformPoint(v);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      return Bounds::FromMinMax(lo, hi);
    }
  }
  return {c, Vector3(0.0f)};
}

void Collider::OnEnable() {
  PhysicsSystem* system = PhysicsSystem::Of(gameObject().engine());
  if (!system) {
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
