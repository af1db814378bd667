#pragma once
// The police car: drives straight to its parking point and catches the player it runs into.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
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
  /// The car's solid body (layer "Obstacle"), placed off: switched on once the car stands, parked
  /// or after its catch, so the player cannot walk through it and it blocks sight. While it
  /// drives the car is only its trigger volume.
  platform::Ref<platform::GameObject> parkedBody;

  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;

  bool canMoveForTest() const { return canMove; }

 private:
  void Stop();

  bool canMove = true;
};
