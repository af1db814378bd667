/*
 * Passes the player's entry and exit on to the bell; colliders not tagged "Player" are ignored,
 * and without a bell nothing happens.
 */
#include "game/interaction/BellTrigger.h"

#include "game/interaction/BellRing.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

DOORSTEP_TYPE(BellTrigger) { r.Field("bellRing", &BellTrigger::bellRing).Required(); }

void BellTrigger::OnTriggerEnter(platform::Collider& other) {
  if (other.gameObject().CompareTag("Player") && bellRing) bellRing->TriggerEnter();
}

void BellTrigger::OnTriggerExit(platform::Collider& other) {
  if (other.gameObject().CompareTag("Player") && bellRing) bellRing->TriggerExit();
}
