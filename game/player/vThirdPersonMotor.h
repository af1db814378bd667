#pragma once
// The player's locomotion motor: physics state, ground checks, speed blending and turning.
#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class Animator;
class Rigidbody;
class CapsuleCollider;
class PhysicMaterial;
class GameObject;
class Transform;
}  // namespace platform

class vThirdPersonMotor : public platform::Behaviour {
 public:
  enum class LocomotionType : std::int32_t {
    FreeWithStrafe = 0,
    OnlyStrafe = 1,
    OnlyFree = 2,
    FreeWithSneak = 3,
    OnlySneak = 4,
  };

  /// Speeds and smoothing of one movement mode (free, strafe, sneaky).
  struct vMovementSpeed {
    /// Rate (per second) of the move-speed, smoothed-input and move-direction blends.
    float movementSmooth = 6.0f;
    /// Damping time in seconds of the animator's input parameters.
    float animationSmooth = 0.2f;
    /// Turning rate in radians per second.
    float rotationSpeed = 16.0f;
    bool walkByDefault = false;
    bool rotateWithCamera = false;
    /// World units per second.
    float walkSpeed = 2.0f;
    float runningSpeed = 4.0f;
    float sprintSpeed = 6.0f;
  };

  ~vThirdPersonMotor() override;

  // Scene-configured.
  bool useRootMotion = false;
  bool rotateByWorld = false;
  bool useContinuousSprint = true;
  bool sprintOnlyFree = true;
  LocomotionType locomotionType = LocomotionType::FreeWithStrafe;
  vMovementSpeed freeSpeed;
  vMovementSpeed strafeSpeed;
  vMovementSpeed sneakySpeed;
  bool jumpWithRigidbodyForce = false;
  bool jumpAndRotate = true;
  /// Seconds a jump lasts.
  float jumpTimer = 0.3f;
  /// Upward speed during a jump, units per second.
  float jumpHeight = 4.0f;
  float airSpeed = 5.0f;
  float airSmooth = 6.0f;
  /// Vertical velocity change per second added on top of the world's gravity.
  float extraGravity = -10.0f;
  float limitFallVelocity = -15.0f;
  platform::LayerMask groundLayer{1};
  float groundMinDistance = 0.25f;
  float groundMaxDistance = 0.5f;
  /// Degrees.
  float slopeLimit = 75.0f;
  /// Ring around the player, shown while it moves.
  platform::Ref<platform::GameObject> alertCircle;

  // Run-time state shared along the chain and with the level.
  platform::Animator* animator = nullptr;
  platform::Rigidbody* _rigidbody = nullptr;
  std::shared_ptr<platform::PhysicMaterial> frictionPhysics;
  std::shared_ptr<platform::PhysicMaterial> maxFrictionPhysics;
  std::shared_ptr<platform::PhysicMaterial> slippyPhysics;
  platform::CapsuleCollider* _capsuleCollider = nullptr;
  bool isJumping = false;

  bool isGrounded() const { return isGrounded_; }
  void SetIsGrounded(bool value) { isGrounded_ = value; }
  bool isSprinting() const { return isSprinting_; }
  void SetIsSprinting(bool value) { isSprinting_ = value; }
  bool stopMove() const { return stopMove_; }

  float inputMagnitude = 0.0f;
  float verticalSpeed = 0.0f;
  float horizontalSpeed = 0.0f;
  float moveSpeed = 0.0f;
  float verticalVelocity = 0.0f;
  float colliderRadius = 0.0f;
  float colliderHeight = 0.0f;
  float heightReached = 0.0f;
  float jumpCounter = 0.0f;
  /// From the character's origin down to the ground, two decimals.
  float groundDistance = 0.0f;
  platform::RaycastHit groundHit;
  bool lockMovement = false;
  bool lockRotation = false;
  bool _isStrafing = false;
  bool _isSneaking = false;
  bool isStrafing() const { return _isStrafing; }
  void SetIsStrafing(bool value) { _isStrafing = value; }
  bool isSneaking() const { return _isSneaking; }
  void SetIsSneaking(bool value) { _isSneaking = value; }
  /// The main camera's transform, whose forward the character may face.
  platform::Transform* rotateTarget = nullptr;
  /// Joystick input: x horizontal, z vertical, y always 0.
  platform::Vector3 input{0.0f};
  platform::Vector3 colliderCenter{0.0f};
  platform::Vector3 inputSmooth{0.0f};
  /// World-space horizontal move direction.
  platform::Vector3 moveDirection{0.0f};

  /// Fetches the animator, body and capsule and creates the friction materials.
  void Init();
  virtual void UpdateMotor();
  virtual void SetControllerMoveSpeed(const vMovementSpeed& speed);
  virtual void MoveCharacter(platform::Vector3 _direction);
  /// While movement is locked (a bell's glide and gesture, a catch) the body carries no speed:
  /// only its fall goes on, whatever the stick says.
  virtual void StandStill();
  virtual void CheckSlopeLimit();
  virtual void RotateToPosition(const platform::Vector3& position);
  virtual void RotateToDirection(const platform::Vector3& direction);
  virtual void RotateToDirection(platform::Vector3 direction, float rotationSpeed);
  virtual void ControlJumpBehaviour();
  virtual void AirControl();
  virtual bool jumpFwdCondition();
  virtual void CheckGround();
  virtual void ControlMaterialPhysics();
  virtual void CheckGroundDistance();
  /// Degrees between the latest ground normal and world up.
  virtual float GroundAngle();
  virtual float GroundAngleFromDirection();

  /// strafeSpeed while strafing, otherwise freeSpeed (never sneakySpeed).
  const vMovementSpeed& activeSpeed() const { return _isStrafing ? strafeSpeed : freeSpeed; }

 protected:
  void SetStopMove(bool value) { stopMove_ = value; }

 private:
  bool isGrounded_ = false;
  bool isSprinting_ = false;
  bool stopMove_ = false;
};
