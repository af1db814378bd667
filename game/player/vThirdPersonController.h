#pragma once
// The component on the player character: locomotion and rotation types, camera-relative moves, sprint, strafe, jump.
#include "game/player/vThirdPersonAnimator.h"

namespace platform {
class Transform;
}

class vThirdPersonController : public vThirdPersonAnimator {
 public:
  ~vThirdPersonController() override;

  /// Root-motion callback: snaps to the animator's root while there is no input.
  virtual void ControlAnimatorRootMotion();
  /// Each physics step: speed record, animation inputs and the body velocity.
  virtual void ControlLocomotionType();
  /// Each physics step: turns towards the move direction (or the camera's forward).
  virtual void ControlRotationType();
  /// Move direction from the smoothed input, relative to the reference's right axis.
  virtual void UpdateMoveDirection(platform::Transform* referenceTransform);
  /// Sprint key pressed (true) or released (false).
  virtual void Sprint(bool value);
  virtual void Strafe();
  virtual void Jump();
};
