/*
 * Registers the update-mode enumeration, the Animator component and, through AnimatorController's
 * own function, its loader.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterAnimTypes() {
  DOORSTEP_REGISTER(AnimatorUpdateMode);
  DOORSTEP_REGISTER(Animator);
  AnimatorController::RegisterLoader();
}

}  // namespace platform
