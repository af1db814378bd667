#pragma once
// The police car: drives straight to its parking point and catches the player it runs into.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class PoliceManager;

class Vehicle : public platform::Behaviour {
 public:
  platform::Ref<PoliceManager> policeManager;
  /// The parking point.
  platform::Ref<platform::Transform> target;
  /// World units per second.
  float movementSpeed = 8.0f;

  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;

  bool canMoveForTest() const { return canMove; }

 private:
  bool canMove = true;
};
