/*
 * Translates the motor's movement state into animator parameters and plays the one-off gestures.
 * SetAnimatorMoveSpeed derives the speeds and inputMagnitude from moveDirection, and
 * UpdateAnimator later sends them to the animator and sizes the alert circle by them. The caught
 * and dancing gestures also go through ControlLockState, whereas RingBellTrigger leaves locking to
 * BellRing.
 */
#include "game/player/vThirdPersonAnimator.h"

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/player/vAnimatorParameters.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

vThirdPersonAnimator::~vThirdPersonAnimator() = default;

void vThirdPersonAnimator::UpdateAnimator() {
  // Without an enabled animator the alert circle is not updated either.
  if (!animator || !animator->enabled()) return;
  const float dt = Time::deltaTime();

  animator->SetBool(vAnimatorParameters::IsStrafing, _isStrafing);
  animator->SetBool(vAnimatorParameters::IsSneakyWalk, _isSneaking);
  animator->SetBool(vAnimatorParameters::IsSprinting, isSprinting());
  animator->SetBool(vAnimatorParameters::IsGrounded, isGrounded());
  animator->SetFloat(vAnimatorParameters::GroundDistance, groundDistance);

  // A blocked move sends 0 as the target of the smoothed floats, so the animation eases to a stop
  // instead of cutting.
  const bool blocked = stopMove();
  if (_isStrafing) {
    animator->SetFloat(vAnimatorParameters::InputHorizontal, blocked ? 0.0f : horizontalSpeed,
                       strafeSpeed.animationSmooth, dt);
    animator->SetFloat(vAnimatorParameters::InputVertical, blocked ? 0.0f : verticalSpeed, strafeSpeed.animationSmooth,
                       dt);
  } else {
    animator->SetFloat(vAnimatorParameters::InputVertical, blocked ? 0.0f : verticalSpeed, freeSpeed.animationSmooth,
                       dt);
  }
  animator->SetFloat(vAnimatorParameters::InputMagnitude, blocked ? 0.0f : inputMagnitude,
                     activeSpeed().animationSmooth, dt);

  if (GameObject* circle = alertCircle.get()) {
    // The circle grows with the input but stays between 0.3 and 1: an input of 0.1 still draws it
    // at 0.3, and below 0.01 it is hidden.
    const float s = Mathf::Clamp(inputMagnitude, 0.3f, 1.0f);
    circle->transform().SetLocalScale(Vector3(s, s, 1.0f));
    circle->SetActive(inputMagnitude >= 0.01f);
  }
}

void vThirdPersonAnimator::SetAnimatorMoveSpeed(const vMovementSpeed& speed) {
  // In local axes z is forward and x is sideways, whichever way the character faces.
  const Vector3 relative = transform().InverseTransformDirection(moveDirection);
  verticalSpeed = relative.z;
  horizontalSpeed = relative.x;
  const float m = Vec::Magnitude(Vector3(relative.z, relative.x, 0.0f));
  // The cap depends on the mode. Walking by default allows walkSpeed, or runningSpeed in a sprint.
  // Otherwise it is runningSpeed, and a sprint adds 0.5 first, so a magnitude of 1 becomes 1.5
  // before the cap at sprintSpeed.
  if (speed.walkByDefault)
    inputMagnitude = Mathf::Clamp(m, 0.0f, isSprinting() ? runningSpeed : walkSpeed);
  else
    inputMagnitude = Mathf::Clamp(isSprinting() ? m + 0.5f : m, 0.0f, isSprinting() ? sprintSpeed : runningSpeed);
}

void vThirdPersonAnimator::SneekIsActive() {
  _isSneaking = !_isSneaking;
  // Sent at once, so the pose does not wait for the next UpdateAnimator.
  if (animator) animator->SetBool(vAnimatorParameters::IsSneakyWalk, _isSneaking);
  Log::Info("SneekIsActive");
}

void vThirdPersonAnimator::SadIdle() {
  if (animator) animator->SetTrigger(vAnimatorParameters::SadIdle);
}

void vThirdPersonAnimator::RingBellTrigger() {
  if (animator) animator->SetTrigger(vAnimatorParameters::RingBell);
}

void vThirdPersonAnimator::PlayerCought() {
  SadIdle();
  ControlLockState(true);
}

void vThirdPersonAnimator::SillyDancing() {
  if (animator) animator->SetTrigger(vAnimatorParameters::SillyDancing);
  ControlLockState(true);
}

void vThirdPersonAnimator::ControlLockState(bool state) {
  lockMovement = state;
  lockRotation = state;
  SetStopMove(!state);
  // Cleared on locking and unlocking alike, so no old input carries over; the next UpdateAnimator
  // hides the alert circle unless new input has been set.
  inputMagnitude = 0.0f;
  // A kinematic body ignores forces and gravity, so physics cannot push the locked player away.
  if (auto* body = GetComponent<Rigidbody>()) body->isKinematic = state;
  if (GameManager* gm = GameManager::GM.get())
    if (DirectionalArrowScript* arrow = gm->directionalArrow.get()) arrow->gameObject().SetActive(!state);
}

DOORSTEP_TYPE(vThirdPersonAnimator) {
  using A = vThirdPersonAnimator;
  // Names the motor as the base type; the list below holds only methods of this class.
  r.Base<vThirdPersonMotor>();
  r.Method("UpdateAnimator", &A::UpdateAnimator)
      .Method("SneekIsActive", &A::SneekIsActive)
      .Method("SadIdle", &A::SadIdle)
      .Method("RingBellTrigger", &A::RingBellTrigger)
      .Method("PlayerCought", &A::PlayerCought)
      .Method("SillyDancing", &A::SillyDancing)
      .Method("ControlLockState", &A::ControlLockState);
}
