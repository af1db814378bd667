/*
 * Ends the police car's drive by bringing out the officer. Vehicle calls PlayerDetectByCar when it
 * runs into the player and VehicleReached when it parks; both place the officer and set his target
 * before switching his object on. Only the catch is reported, to the level manager found through
 * GameManager.
 */
#include "game/watchers/PoliceManager.h"

#include "game/flow/Catcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/BoxCollider.h"

using namespace platform;

DOORSTEP_TYPE(PoliceManager) {
  r.Field("vehicle", &PoliceManager::vehicle)
      .Required()
      .Field("policeAi", &PoliceManager::policeAi)
      .Required()
      .Field("targetWaypoint", &PoliceManager::targetWaypoint)
      .Required()
      .TargetNeeds<VehicleWaypoint>("VehicleWaypoint")
      .Method("PlayerDetectByCar", &PoliceManager::PlayerDetectByCar)
      .Method("VehicleReached", &PoliceManager::VehicleReached);
}

void PoliceManager::PlayerDetectByCar() {
  FollowAI* officer = policeAi.get();
  Vehicle* car = vehicle.get();
  if (!officer || !car) return;
  // Beside the car along world z whichever way the car is turned: 0.9 beyond the box's half
  // extent on that axis (2 for an unturned car), so neither he nor the player he pulls stands in it.
  float halfExtent = 1.1f;
  if (const auto* box = car->gameObject().GetComponent<BoxCollider>()) halfExtent = box->bounds().extents.z;
  officer->transform().SetPosition(car->transform().position() + Vector3(0, 0, halfExtent + 0.9f));
  // No target after a catch, whereas VehicleReached gives him one; cleared before activation so
  // that code run by SetActive already finds it empty.
  officer->target = nullptr;
  officer->gameObject().SetActive(true);
  // The catch is reported below in the car's name, so the officer's own vision cone is kept off.
  if (FieldOfView* cone = officer->fieldOfView.get()) cone->gameObject().SetActive(false);
  GameManager* gm = GameManager::GM.get();
  if (LevelManager* lm = gm ? gm->LM.get() : nullptr)
    lm->PlayerDetected(*officer, Catcher::Of(Catcher::Kind::PoliceCar, car->gameObject()));
}

void PoliceManager::VehicleReached() {
  FollowAI* officer = policeAi.get();
  Transform* point = targetWaypoint.get();
  if (!officer || !point) return;
  officer->target = point;
  officer->transform().SetPosition(point->position());
  officer->gameObject().SetActive(true);
}
