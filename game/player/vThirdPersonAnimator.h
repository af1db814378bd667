#pragma once
// The player's animation layer: feeds the animator, sizes the alert circle, and the level's reactions.
#include "game/player/vThirdPersonMotor.h"

class vThirdPersonAnimator : public vThirdPersonMotor {
 public:
  /// Caps of the animation input magnitude (not world speeds).
  static constexpr float walkSpeed = 0.5f;
  static constexpr float runningSpeed = 1.0f;
  static constexpr float sprintSpeed = 1.5f;

  ~vThirdPersonAnimator() override;

  /// Each frame: the motor's state into the animator parameters, and the alert circle.
  virtual void UpdateAnimator();
  /// Each physics step: the move direction into forward/sideways speed and input magnitude.
  virtual void SetAnimatorMoveSpeed(const vMovementSpeed& speed);

  /// Toggles sneaking (bound to the HUD's sneak button).
  void SneekIsActive();
  void SadIdle();
  void RingBellTrigger();
  void PlayerCought();
  void SillyDancing();
  /// true freezes the player (locks, kinematic body, arrow hidden); false releases it.
  void ControlLockState(bool state);
};
