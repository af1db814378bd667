/*
 * Deactivates its own game object, either at once or through a coroutine that waits first, with
 * both entry points registered by name.
 */
#include "game/ui/AnimationObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

DOORSTEP_TYPE(AnimationObject) {
  r.Method("DisableObject", &AnimationObject::DisableObject)
      .Method("DisableWithDelay", &AnimationObject::DisableWithDelay);
}

void AnimationObject::DisableObject() { gameObject().SetActive(false); }

// Returns at once; the object stays active until the coroutine resumes.
void AnimationObject::DisableWithDelay() { StartCoroutine(DisableObject_()); }

platform::Routine AnimationObject::DisableObject_() {
  co_await platform::WaitForSeconds{5.0f};
  gameObject().SetActive(false);
}
