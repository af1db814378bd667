#pragma once
// The simpler joystick character: turns with the joystick and plays its bell-ring routine at markers.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {
class Animator;
class Camera;
class Joystick;
class Rigidbody;
}  // namespace platform

class Player;

class Controller : public platform::Behaviour {
 public:
  enum class PlayerState : int { Idle = 0, Walk = 1, RingBell = 2 };

  PlayerState playerState = PlayerState::Idle;
  platform::Ref<Player> player;
  platform::Ref<platform::Joystick> joystick;
  platform::Ref<platform::Rigidbody> rb;
  /// The visible model; snapping to a marker resets its local rotation.
  platform::Ref<platform::Transform> character;
  platform::Ref<platform::Animator> animator;
  float walkSpeed = 6.0f;
  int rotationSpeed = 8;
  platform::Ref<platform::Camera> mainCamera;
  /// Turning blend rate, per second.
  float freeRotationSpeed = 0.0f;
  bool isAnimComplete = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void InitController();
  /// Only with a reference: the move direction from the camera's axes and the joystick.
  void UpdateTargetDirection(const platform::Transform* referenceTransform);
  void PlayerAnimState(PlayerState state);

  float speedForTest() const { return speed; }
  bool canRingBellForTest() const { return canRingBell; }
  bool canMoveForTest() const { return canMove; }
  platform::Vector3 targetDirectionForTest() const { return targetDirection; }

 private:
  void InitState();
  void IdleState();
  void PlayerAnimState();
  void SetPlayerPosition();
  void FreeMovement();
  platform::Routine RingBell();

  int movmentStateID = 0;
  int normalWalkID = 0;
  int ringBellStateID = 0;
  bool canMove = false;
  bool canRingBell = true;
  float speed = 0.0f;
  platform::Vector2 input{};
  platform::Vector3 targetDirection{};
  platform::Quaternion freeRotation{0, 0, 0, 0};
};
