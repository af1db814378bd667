#pragma once
// A spot light that swings its beam and reports the player once it has seen him long enough.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {
class Light;
}
class FollowAI;

class Radar : public platform::Behaviour {
 public:
  /// Amplitude of the sweep, degrees.
  float radarRotationAngle = 45.0f;
  /// Angular frequency of the sweep, radians per second.
  float radarRotationSpeed = 1.0f;
  /// Sight time needed for detection, seconds.
  float timeToSpotPlayer = 1.0f;
  /// World units.
  float viewDistance = 10.0f;
  /// The resident reported as the catcher.
  platform::Ref<FollowAI> _AI;
  platform::Ref<platform::Light> spotLight;

  void Start() override;
  void Update() override;
  /// One sight test: in reach, inside the beam, and the player is the first thing the ray meets.
  bool CanSeePlayer() const;

  float playerVisibleTimerForTest() const { return playerVisibleTimer; }

 private:
  platform::Color spotLightOrignalColor{1, 1, 1, 1};
  float playerVisibleTimer = 0.0f;
  float viewAngle = 30.0f;
  platform::Ref<platform::Transform> player_;
};
