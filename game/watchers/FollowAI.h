#pragma once
// A resident (or the police officer): puts on a look, walks its chain of route points, waits and
// animates at each, switches its vision cone on where asked and catches the player on touch.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace platform {
class Animator;
}
class FieldOfView;
class VehicleWaypoint;

class FollowAI : public platform::Behaviour {
 public:
  enum class AnimType : std::int32_t { None = 0, Walk = 1, Idle = 2, AngryIdle = 3 };

  platform::Ref<platform::Animator> animator;
  platform::Ref<FieldOfView> fieldOfView;
  float movementSpeed = 1.0f;
  float rotationSpeed = 5.0f;
  bool stopAi = false;
  /// The route point being walked to; none stands still.
  platform::Ref<platform::Transform> target;
  platform::Ref<VehicleWaypoint> preWaypoint;
  /// Name of the chosen look: "Male" speaks with male voices, any other name with female ones.
  std::string gender;
  std::vector<platform::Ref<platform::GameObject>> skins;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;

  /// Fires the Walk, Idle or AngryIdle trigger; None does nothing.
  void SetAnimation(AnimType animType);
  void InitializeTarget();
  /// Sets the active flag of object_ to activeState after delayTime scaled seconds.
  platform::Routine EnableWithDelay(platform::Ref<platform::GameObject> object_, float delayTime, bool activeState);

  float remainingWait() const { return waitTime; }
  VehicleWaypoint* currentWaypoint() const { return targetWaypoint.get(); }

 private:
  void InitAI();
  void ActivateSkin();
  void TakeIds();

  float waitTime = 0;
  platform::Ref<VehicleWaypoint> targetWaypoint;
  platform::Ref<platform::Transform> tr;
  bool canInit = true;
  std::int32_t WalkID = 0;
  std::int32_t IdleID = 0;
  std::int32_t AngryIdleID = 0;
};
