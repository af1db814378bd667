#pragma once
// The police sequence: the car's catch or parking, and the officer who then stands or patrols.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class FollowAI;
class Vehicle;

class PoliceManager : public platform::Behaviour {
 public:
  platform::Ref<Vehicle> vehicle;
  /// The officer; his object starts switched off.
  platform::Ref<FollowAI> policeAi;
  /// Where the officer gets out after parking: his first route point.
  platform::Ref<platform::Transform> targetWaypoint;

  void PlayerDetectByCar();
  void VehicleReached();
};
