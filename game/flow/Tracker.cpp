/*
 * Copies the target's x and z at each fixed step and sets y to the configured height; without a
 * target the object stays put.
 */
#include "game/flow/Tracker.h"

#include "platform/core/Reflect.h"

using namespace platform;

DOORSTEP_TYPE(Tracker) { r.Field("player", &Tracker::player).Field("hight", &Tracker::hight); }

void Tracker::FixedUpdate() {
  if (Transform* target = player.get()) {
    const Vector3 at = target->position();
    transform().SetPosition(Vector3(at.x, hight, at.z));
  }
}
