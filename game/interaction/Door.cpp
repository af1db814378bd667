/*
 * Keeps a two-state door and fires one animator trigger per change of state. A request for the
 * state the door is already in is dropped, so two opens in a row play the animation once.
 */
#include "game/interaction/Door.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

DOORSTEP_ENUM(Door::DoorState) { e.Value("Closed", Door::DoorState::Closed).Value("Opened", Door::DoorState::Opened); }
DOORSTEP_TYPE(Door) {
  r.Field("animator", &Door::animator).Method("DoorOpen", &Door::DoorOpen).Method("DoorClose", &Door::DoorClose);
}

void Door::Start() {
  DoorOpenID = platform::Animator::StringToHash("DoorOpen");
  DoorCloseID = platform::Animator::StringToHash("DoorClose");
}

void Door::DoorOpen() {
  if (doorState_ != DoorState::Closed) return;
  // Changes even without an animator, so doorState() reports the last accepted request, not the
  // visible motion.
  doorState_ = DoorState::Opened;
  if (DoorOpenID == 0) Start();  // asked before its first frame
  if (animator) animator->SetTrigger(DoorOpenID);
}

void Door::DoorClose() {
  if (doorState_ != DoorState::Opened) return;
  doorState_ = DoorState::Closed;
  if (DoorCloseID == 0) Start();
  if (animator) animator->SetTrigger(DoorCloseID);
}
