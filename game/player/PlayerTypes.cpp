/*
 * Feeds the player's enumerations and then its behaviour classes to the type registry. Fields and
 * methods are described by DOORSTEP_TYPE beside a class's own code, as for Controller, so a change
 * to them is made there. vThirdPersonMotor has its own entry here besides being the base that
 * vThirdPersonAnimator names.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/CameraManager.h"
#include "game/player/CameraZoom.h"
#include "game/player/Controller.h"
#include "game/player/LockCamera.h"
#include "game/player/Player.h"
#include "game/player/PlayerTrigger.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/player/vThirdPersonController.h"
#include "game/player/vThirdPersonInput.h"
#include "game/player/vThirdPersonMotor.h"
#include "platform/core/Reflect.h"

void RegisterPlayerTypes() {
  DOORSTEP_REGISTER(Controller::PlayerState);
  DOORSTEP_REGISTER(vThirdPersonMotor::LocomotionType);
  DOORSTEP_REGISTER(vThirdPersonMotor::vMovementSpeed);
  DOORSTEP_REGISTER(CameraManager);
  DOORSTEP_REGISTER(CameraZoom);
  DOORSTEP_REGISTER(Controller);
  DOORSTEP_REGISTER(LockCamera);
  DOORSTEP_REGISTER(Player);
  DOORSTEP_REGISTER(PlayerTrigger);
  DOORSTEP_REGISTER(vThirdPersonAnimator);
  DOORSTEP_REGISTER(vThirdPersonController);
  DOORSTEP_REGISTER(vThirdPersonInput);
  DOORSTEP_REGISTER(vThirdPersonMotor);
}
