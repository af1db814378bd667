/*
 * Hashes the parameter names once, at static initialisation, so that frequent callers such as
 * UpdateAnimator pass integers instead of strings. An id finds its parameter only while the string
 * here equals the name in the animator, so both must be renamed together.
 */
#pragma once
// Ids of the player animator's parameters, each the name hash of its own field name.
#include "platform/anim/Animator.h"

class vAnimatorParameters {
 public:
  static inline const int InputHorizontal = platform::Animator::StringToHash("InputHorizontal");
  static inline const int InputVertical = platform::Animator::StringToHash("InputVertical");
  static inline const int InputMagnitude = platform::Animator::StringToHash("InputMagnitude");
  static inline const int IsGrounded = platform::Animator::StringToHash("IsGrounded");
  static inline const int IsStrafing = platform::Animator::StringToHash("IsStrafing");
  static inline const int IsSneakyWalk = platform::Animator::StringToHash("IsSneakyWalk");
  static inline const int IsSprinting = platform::Animator::StringToHash("IsSprinting");
  static inline const int GroundDistance = platform::Animator::StringToHash("GroundDistance");
  // This id and the two below are fired with SetTrigger; those above are values written by
  // UpdateAnimator.
  static inline const int RingBell = platform::Animator::StringToHash("RingBell");
  static inline const int SadIdle = platform::Animator::StringToHash("SadIdle");
  static inline const int SillyDancing = platform::Animator::StringToHash("SillyDancing");
};
