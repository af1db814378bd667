/*
 * Copies the configured idle number to the animator's float parameter once in Start; an object
 * without an animator is left alone.
 */
#include "game/watchers/IdleChar.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

DOORSTEP_TYPE(IdleChar) { r.Field("idleAnimNumber", &IdleChar::idleAnimNumber); }

void IdleChar::Start() {
  animator = gameObject().GetComponent<platform::Animator>();
  idleAnimationID = platform::Animator::StringToHash("IdleAnimation");
  if (animator) animator->SetFloat(idleAnimationID, static_cast<float>(idleAnimNumber));
}
