#pragma once
// The joystick character's companion: reports the markers named "Trigger" it walks into.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class Controller;

class Player : public platform::Behaviour {
 public:
  platform::Ref<Controller> controller;
  /// The last marker entered.
  platform::Ref<platform::Transform> trigger_;

  void OnTriggerEnter(platform::Collider& other) override;
};
