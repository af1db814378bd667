/*
 * Remembers the marker just entered and passes the state it asks for to the controller.
 */
#include "game/player/Player.h"

#include "game/player/Controller.h"
#include "game/player/PlayerTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

using namespace platform;

DOORSTEP_TYPE(Player) { r.Field("controller", &Player::controller).Field("trigger_", &Player::trigger_); }

void Player::OnTriggerEnter(Collider& other) {
  // Markers are found by name, not by tag.
  if (other.gameObject().name() != "Trigger") return;
  PlayerTrigger* marker = other.gameObject().GetComponent<PlayerTrigger>();
  if (!marker) return;
  // Must come before the state change, because Controller::SetPlayerPosition reads trigger_ to
  // find where to snap to.
  trigger_ = &other.transform();
  if (Controller* c = controller.get()) c->PlayerAnimState(marker->triggerType);
}
