#pragma once
// A physics body: dynamic (moved by the world) or kinematic (follows its transform).
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
struct BodyProxy;

enum class ForceMode {
  Force = 0,           ///< newtons, over the step: Δv = F / mass × dt
  Acceleration = 5,    ///< m/s², over the step, mass ignored
  Impulse = 1,         ///< N·s, at once: Δv = J / mass
  VelocityChange = 2,  ///< m/s, at once, mass ignored
};

/// Bit flags; combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Behaviour {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  /// Kilograms (> 0).
  float mass = 1.0f;
  /// Linear damping per second: each step v ×= 1 / (1 + drag × dt).
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Kinematic: mass ignored, forces ignored, pose taken from the transform (or MovePosition)
  /// each step; pushes dynamic bodies and raises trigger events.
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  bool freezeRotation() const { return HasFlag(constraints, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool freeze);

  /// World velocity, m/s. For a kinematic body: its motion over the last step.
  Vector3 velocity() const { return velocity_; }
  void SetVelocity(const Vector3& v);
  /// Radians per second, world axes.
  Vector3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vector3& w);

  /// Applied in the next physics step (Force, Acceleration) or added to the velocity then
  /// (Impulse, VelocityChange); ignored by kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  /// Kinematic: moves there during the next step (touching what lies between); dynamic:
  /// teleports now. The transform reads the new pose after that step.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  /// The body's pose: its object's world position and rotation.
  Vector3 position() const;
  Quaternion rotation() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  BodyProxy* proxy_ = nullptr;
  Vector3 velocity_{0.0f};
  Vector3 angularVelocity_{0.0f};
  // Gathered until the next step, which reads mass and dt when it applies them.
  Vector3 pendingForce_{0.0f}, pendingAccel_{0.0f}, pendingImpulse_{0.0f}, pendingDeltaV_{0.0f};
  Vector3 pendingTorque_{0.0f}, pendingAngAccel_{0.0f}, pendingTorqueImpulse_{0.0f}, pendingDeltaW_{0.0f};
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vector3 movePosition_{0.0f};
  Quaternion moveRotation_{1, 0, 0, 0};
};

}  // namespace platform
