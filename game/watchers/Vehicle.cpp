/*
 * Moves the car in a straight line until it either parks or touches the player. Update reports the
 * parking and OnTriggerEnter the catch to the PoliceManager, and both go through Stop, after which
 * canMove stays false and neither does anything more.
 */
#include "game/watchers/Vehicle.h"

#include "game/flow/GameManager.h"
#include "game/watchers/PoliceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

using namespace platform;

DOORSTEP_TYPE(Vehicle) {
  r.Field("policeManager", &Vehicle::policeManager)
      .Required()
      .Field("target", &Vehicle::target)
      .Required()
      .Field("movementSpeed", &Vehicle::movementSpeed)
      .Field("parkedBody", &Vehicle::parkedBody);
}

void Vehicle::Update() {
  Transform* parking = target.get();
  if (!canMove || !parking) return;
  const Vector3 next = Vec::MoveTowards(transform().position(), parking->position(), Time::deltaTime() * movementSpeed);
  transform().SetPosition(next);
  // Within half a unit counts as parked, and the car stays there rather than being moved onto the
  // point.
  if (Vec::Distance(next, parking->position()) < 0.5f) {
    if (PoliceManager* police = policeManager.get()) police->VehicleReached();
    Stop();
  }
}

void Vehicle::Stop() {
  canMove = false;
  if (GameObject* body = parkedBody.get()) body->SetActive(true);
}

void Vehicle::OnTriggerEnter(Collider& other) {
  GameManager* gm = GameManager::GM.get();
  // Only a car that still drives, while the game state is Start, makes a catch.
  if (!other.gameObject().CompareTag("Player") || !gm || gm->gameState != GameManager::GameState::Start || !canMove)
    return;
  // Solid before the catch pulls the player, so he is pulled up to the car and not into it.
  Stop();
  if (PoliceManager* police = policeManager.get()) police->PlayerDetectByCar();
}
