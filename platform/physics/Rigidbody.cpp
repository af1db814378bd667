/*
 * Keeps the state of one physics body between steps and ties its place in the world to the enable
 * and disable hooks. Forces and torques are only summed here, and kinematic moves only recorded,
 * for PhysicsWorld, a friend of the class, to pick up. world_ decides the path: while it is null,
 * moves go straight to the transform and there is nothing to leave on disable or destruction.
 * Position and rotation have no copy here; they are read from the transform.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

DOORSTEP_ENUM(RigidbodyConstraints) {
  e.Value("None", RigidbodyConstraints::None);
  e.Value("FreezePositionX", RigidbodyConstraints::FreezePositionX);
  e.Value("FreezePositionY", RigidbodyConstraints::FreezePositionY);
  e.Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ);
  e.Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX);
  e.Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY);
  e.Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ);
  e.Value("FreezePosition", RigidbodyConstraints::FreezePosition);
  e.Value("FreezeRotation", RigidbodyConstraints::FreezeRotation);
  e.Value("FreezeAll", RigidbodyConstraints::FreezeAll);
}

DOORSTEP_TYPE(Rigidbody) {
  r.Field("mass", &Rigidbody::mass);
  r.Field("drag", &Rigidbody::drag);
  r.Field("angularDrag", &Rigidbody::angularDrag);
  r.Field("useGravity", &Rigidbody::useGravity);
  r.Field("isKinematic", &Rigidbody::isKinematic);
  r.Field("constraints", &Rigidbody::constraints);
  r.OnePerObject();  // one body moves an object; the world steps each one
}

Rigidbody::~Rigidbody() {
  // OnDisable nulls world_, so a body that was disabled first is not removed a second time.
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  // Touches only the rotation bits, 16 + 32 + 64 = 112. With FreezePositionX (2) set, freezing
  // gives 2 | 112 = 114, and unfreezing gives 114 & ~112 = 2 again.
  const int rot = static_cast<int>(RigidbodyConstraints::FreezeRotation);
  const int c = static_cast<int>(constraints);
  constraints = static_cast<RigidbodyConstraints>(freeze ? (c | rot) : (c & ~rot));
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (isKinematic) return;
  velocity_ = v;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (isKinematic) return;
  angularVelocity_ = w;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingAccel_ += force; break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
    case ForceMode::VelocityChange: pendingDeltaV_ += force; break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingAngAccel_ += torque; break;
    case ForceMode::Impulse: pendingTorqueImpulse_ += torque; break;
    case ForceMode::VelocityChange: pendingDeltaW_ += torque; break;
  }
}

void Rigidbody::MovePosition(const Vector3& p) {
  // A kinematic body with no world has nothing to hand a target to, so it writes its transform at
  // once, as a dynamic one does. A second call before the step replaces the first target.
  if (isKinematic && world_) {
    hasMovePosition_ = true;
    movePosition_ = p;
  } else {
    transform().SetPosition(p);
  }
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (isKinematic && world_) {
    hasMoveRotation_ = true;
    moveRotation_ = q;
  } else {
    transform().SetRotation(q);
  }
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::OnEnable() {
  PhysicsSystem* system = PhysicsSystem::Of(gameObject().engine());
  if (!system) {
    static const Engine* warned = nullptr;
    // Remembers the last engine warned about, so a scene full of bodies in one engine logs the
    // error once.
    if (warned == &gameObject().engine()) return;
    warned = &gameObject().engine();
    Log::Error("Physics: no PhysicsSystem in the engine, so the Rigidbody on " + gameObject().name() +
               " does not move; add one with engine.AddSystem(std::make_unique<PhysicsSystem>())");
    return;
  }
  world_ = &system->world();
  world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (!world_) return;
  PhysicsWorld* world = world_;
  // Cleared before RemoveBody, so that a nested OnDisable would return at the check above.
  world_ = nullptr;
  world->RemoveBody(*this);
  // A target left from before the disable must not move the body once it is enabled again.
  hasMovePosition_ = hasMoveRotation_ = false;
}

}  // namespace platform
