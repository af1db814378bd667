#include "game/player/PlayerTypes.h"

#include "game/player/FollowCamera.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/player/vThirdPersonController.h"
#include "game/player/vThirdPersonInput.h"
#include "game/player/vThirdPersonMotor.h"
#include "platform/core/Reflect.h"

void RegisterPlayerTypes() {
  DOORSTEP_REGISTER(vThirdPersonMotor::LocomotionType);
  DOORSTEP_REGISTER(vThirdPersonMotor::vMovementSpeed);
  DOORSTEP_REGISTER(vThirdPersonMotor);
  DOORSTEP_REGISTER(vThirdPersonAnimator);
  DOORSTEP_REGISTER(vThirdPersonInput);
  DOORSTEP_REGISTER(vThirdPersonController);
  DOORSTEP_REGISTER(FollowCamera);
}
