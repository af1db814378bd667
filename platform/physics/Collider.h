#pragma once
// Base of the shapes that take part in physics: solid or trigger, static or attached to a body.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicMaterial.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

class Collider : public Behaviour {
 public:
  Collider() = default;
  ~Collider() override;

  /// A trigger volume reports enter and leave instead of blocking. Written at run time it
  /// takes effect at the next physics step.
  bool isTrigger = false;
  /// The material shared with other colliders; nullptr means PhysicMaterial::Default().
  /// Read at every physics step, so assigning one at run time takes effect at the next step.
  std::shared_ptr<PhysicMaterial> sharedMaterial;

  /// This collider's own material: a copy of the shared one, made on first use.
  PhysicMaterial& material();
  /// Assigns a (possibly shared) material, as the motor does when the ground changes.
  void SetMaterial(std::shared_ptr<PhysicMaterial> m) { sharedMaterial = std::move(m); }
  /// The material in effect (never null).
  const PhysicMaterial& effectiveMaterial() const {
    return sharedMaterial ? *sharedMaterial : PhysicMaterial::Default();
  }

  /// The live body on this object or the nearest ancestor that has one (mesh colliders never
  /// have one); nullptr when static.
  Rigidbody* attachedRigidbody() const;
  /// World-space bounds of the shape as the transform stands now.
  Bounds bounds() const;
  /// World-space bounds of the shape on an object at this position, rotation and scale.
  Bounds BoundsAt(const Vector3& position, const Quaternion& rotation, const Vector3& scale) const;

  /// The shape in local coordinates (centre, dimensions before the object's scale).
  virtual ColliderShape shape() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderProxy* proxy_ = nullptr;
  std::shared_ptr<PhysicMaterial> ownMaterial_;
};

}  // namespace platform
