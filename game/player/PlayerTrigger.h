#pragma once
// A marker that asks the joystick character for a state when it walks in.
#include "game/player/Controller.h"
#include "platform/core/Behaviour.h"

class PlayerTrigger : public platform::Behaviour {
 public:
  Controller::PlayerState triggerType = Controller::PlayerState::Idle;
};
