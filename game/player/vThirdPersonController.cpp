/*
 * Turns the shared input and camera direction into speed, facing, sprint and jump state on top of
 * the motor. UpdateMoveDirection writes moveDirection, which the locomotion and rotation steps
 * then read. Sprint, Strafe and Jump mostly set flags and counters, and the motor acts on them in
 * its next physics step. Init must have run first, because the animator and the body come from it.
 */
#include "game/player/vThirdPersonController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace platform;

vThirdPersonController::~vThirdPersonController() = default;

void vThirdPersonController::ControlAnimatorRootMotion() {
  if (!enabled()) return;
  // The snap needs the smoothed input to be exactly zero, so the character is not pulled to the
  // animator's root while a move is still fading out.
  if (inputSmooth == Vec::zero && animator)
    transform().SetPositionAndRotation(animator->rootPosition(), animator->rootRotation());
  if (useRootMotion) MoveCharacter(moveDirection);
}

void vThirdPersonController::ControlLocomotionType() {
  // A locked character returns before MoveCharacter, so neither the stick nor a leftover moveSpeed
  // can push it.
  if (lockMovement) {
    StandStill();
    return;
  }

  switch (locomotionType) {
    case LocomotionType::FreeWithStrafe:
    case LocomotionType::OnlyFree: {
      // Sneaking changes the target speed and the animator record here, but input smoothing and
      // turning still go through activeSpeed(), which yields freeSpeed or strafeSpeed.
      const vMovementSpeed& speed = isSneaking() ? sneakySpeed : freeSpeed;
      SetControllerMoveSpeed(speed);
      SetAnimatorMoveSpeed(speed);
      break;
    }
    case LocomotionType::OnlyStrafe:
      // Set again on each unlocked step, so a Strafe() toggle cannot switch this type to free
      // movement for longer than one step.
      SetIsStrafing(true);
      SetControllerMoveSpeed(strafeSpeed);
      SetAnimatorMoveSpeed(strafeSpeed);
      break;
    case LocomotionType::FreeWithSneak:
    case LocomotionType::OnlySneak:
      // Declared without a locomotion of their own: the speed stays where it was.
      break;
  }

  // With root motion on, ControlAnimatorRootMotion makes this call instead, so the body is driven
  // from one place at a time.
  if (!useRootMotion) MoveCharacter(moveDirection);
}

void vThirdPersonController::ControlRotationType() {
  if (lockRotation) return;
  const vMovementSpeed& active = activeSpeed();
  const bool noInput = input == Vec::zero;
  // With no input the character keeps its facing, unless the active record asks it to follow the
  // camera.
  if (noInput && !active.rotateWithCamera) return;

  inputSmooth = Vec::Lerp(inputSmooth, input, active.movementSmooth * Time::deltaTime());

  // A sprint under sprintOnlyFree turns the character towards its movement even while strafing;
  // otherwise strafing keeps it facing along rotateTarget.
  const bool freeTurning = !isStrafing() || (isSprinting() && sprintOnlyFree);
  Vector3 direction = moveDirection;
  if (freeTurning) {
    if (freeSpeed.rotateWithCamera && noInput && rotateTarget) direction = rotateTarget->forward();
  } else if (rotateTarget) {
    direction = rotateTarget->forward();
  }
  RotateToDirection(direction);
}

void vThirdPersonController::UpdateMoveDirection(Transform* referenceTransform) {
  // Near-zero input fades the old direction out instead of cutting it. At a movementSmooth of 6
  // and a 1/60 s frame, each call removes about a tenth of what is left.
  if (Vec::Magnitude(input) <= 0.01f) {
    moveDirection = Vec::Lerp(moveDirection, Vec::zero, activeSpeed().movementSmooth * Time::deltaTime());
    return;
  }
  if (referenceTransform && !rotateByWorld) {
    // Forward is built from the flattened right axis, not from the camera's own forward. Pitching
    // the camera down leaves its right axis level, so looking steeply down does not shorten the
    // forward move.
    Vector3 right = referenceTransform->right();
    right.y = 0.0f;
    const Vector3 forward = Quat::AngleAxis(-90.0f, Vec::up) * right;
    moveDirection = right * inputSmooth.x + forward * inputSmooth.z;
  } else {
    moveDirection = Vector3(inputSmooth.x, 0.0f, inputSmooth.z);
  }
}

void vThirdPersonController::Sprint(bool value) {
  // The limit is on the squared length, so the stick must be pushed past about 0.32. While
  // strafing without walkByDefault, a sprint also needs a mostly forward move: sideways speed
  // within 0.5 and forward speed above 0.1.
  const bool conditions = Vec::SqrMagnitude(input) > 0.1f && isGrounded() &&
                          (!isStrafing() || strafeSpeed.walkByDefault ||
                           (horizontalSpeed > -0.5f && horizontalSpeed < 0.5f && verticalSpeed > 0.1f));
  // A false value, or a failed condition, ends the sprint in both modes; useContinuousSprint
  // matters only for a press that passes the conditions.
  if (conditions && value)
    SetIsSprinting(useContinuousSprint ? !isSprinting() : true);
  else
    SetIsSprinting(false);
}

void vThirdPersonController::Strafe() { SetIsStrafing(!isStrafing()); }

void vThirdPersonController::Jump() {
  // Jump only arms the counter and the flag. ControlJumpBehaviour applies the upward speed and
  // clears isJumping when the counter runs out, so a jump works without an animator too.
  jumpCounter = jumpTimer;
  isJumping = true;
  if (!animator) return;
  if (Vec::SqrMagnitude(input) < 0.1f)
    animator->CrossFadeInFixedTime("Jump", 0.1f);
  else
    animator->CrossFadeInFixedTime("JumpMove", 0.2f);
}

DOORSTEP_TYPE(vThirdPersonController) {
  using C = vThirdPersonController;
  r.Base<vThirdPersonAnimator>();
  r.Method("ControlAnimatorRootMotion", &C::ControlAnimatorRootMotion)
      .Method("ControlLocomotionType", &C::ControlLocomotionType)
      .Method("ControlRotationType", &C::ControlRotationType)
      .Method("Sprint", &C::Sprint)
      .Method("Strafe", &C::Strafe)
      .Method("Jump", &C::Jump);
}
