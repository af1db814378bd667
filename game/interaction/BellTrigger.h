#pragma once
// The volume in front of a door: tells its bell when the player steps in and out.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class BellRing;

class BellTrigger : public platform::Behaviour {
 public:
  platform::Ref<BellRing> bellRing;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};
