#pragma once
// The exit of the street: inert until the last bell, then ends the level when the player walks in.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {
class Collider;
}

class FinishPoint : public platform::Behaviour {
 public:
  /// The visible marker, switched on at activation.
  platform::Ref<platform::GameObject> finishEffect;
  /// The exit's trigger volume, enabled at activation.
  platform::Ref<platform::Collider> finishTrigger;
  /// The crowd waiting at the exit, switched on at activation.
  platform::Ref<platform::Transform> crowd;

  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void ActivateFinishPosition();

 private:
  void DectectPlayer();
};
