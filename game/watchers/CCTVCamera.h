#pragma once
// A camera that swings a projected cone over the ground and reports the player who stays in it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {
class Material;
class Projector;
}  // namespace platform

class CCTVCamera : public platform::Behaviour {
 public:
  /// Angular frequency of the sweep, radians per second.
  float radarRotationSpeed = 1.0f;
  /// Amplitude of the sweep, degrees.
  float radarRotationAngle = 45.0f;
  /// Seconds.
  float timeToSpotPlayer = 1.0f;
  /// The turning part of the camera.
  platform::Ref<platform::Transform> cam;
  platform::Ref<platform::Projector> projector;

  void Start() override;
  void Update() override;
  void TriggetEnter() { CanSeePlayer = true; }
  void TriggerExit() { CanSeePlayer = false; }

  bool canSeePlayerForTest() const { return CanSeePlayer; }
  float playerVisibleTimerForTest() const { return playerVisibleTimer; }
  platform::Material* projectorMaterialForTest() const { return projectorMaterial; }

 private:
  friend class CCTVTrigger;
  bool CanSeePlayer = false;
  float playerVisibleTimer = 0.0f;
  platform::Color projectorLightOrignalColor{1, 1, 1, 1};
  float time_ = 0.0f;
  platform::Material* projectorMaterial = nullptr;
};
