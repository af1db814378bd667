/*
 * Turns the entry and exit of colliders tagged "AI" into DoorOpen and DoorClose calls; the door
 * itself drops a call that would not change its state.
 */
#include "game/interaction/DoorTrigger.h"

#include "game/interaction/Door.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

DOORSTEP_TYPE(DoorTrigger) { r.Field("door", &DoorTrigger::door).Required(); }

void DoorTrigger::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("AI")) return;
  platform::Log::Debug("DoorOpen");
  if (door) door->DoorOpen();
}

void DoorTrigger::OnTriggerExit(platform::Collider& other) {
  if (other.gameObject().CompareTag("AI") && door) door->DoorClose();
}
