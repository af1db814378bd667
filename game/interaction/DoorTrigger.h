#pragma once
// The doorway volume: opens its door when a resident steps in, closes it when one steps out.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Door;

class DoorTrigger : public platform::Behaviour {
 public:
  platform::Ref<Door> door;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};
