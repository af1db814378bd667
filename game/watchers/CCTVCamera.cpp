#include "game/watchers/CCTVCamera.h"

#include <cmath>

#include "game/flow/Catcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Projector.h"

using namespace platform;

DOORSTEP_TYPE(CCTVCamera) {
  // As the radar's (content/README.md, "Limits"); the timer is counted to and divided by.
  r.Field("radarRotationSpeed", &CCTVCamera::radarRotationSpeed)
      .Range(-10, 10)
      .Field("radarRotationAngle", &CCTVCamera::radarRotationAngle)
      .Field("timeToSpotPlayer", &CCTVCamera::timeToSpotPlayer)
      .Above(0)
      .Field("cam", &CCTVCamera::cam)
      .Required()
      .Field("projector", &CCTVCamera::projector)
      .Required()
      .Method("TriggetEnter", &CCTVCamera::TriggetEnter)
      .Method("TriggerExit", &CCTVCamera::TriggerExit);
}

void CCTVCamera::Start() {
  if (Projector* p = projector.get()) {
    Material& material = p->material();
    material.color = Color{1, 1, 1, 1};
    projectorMaterial = &material;
    projectorLightOrignalColor = material.color;
  }
}

void CCTVCamera::Update() {
  playerVisibleTimer += CanSeePlayer ? Time::deltaTime() : -Time::deltaTime();
  playerVisibleTimer = Mathf::Clamp(playerVisibleTimer, 0.0f, timeToSpotPlayer);
  if (projectorMaterial) {
    const float w = timeToSpotPlayer > 0.0f ? playerVisibleTimer / timeToSpotPlayer : 1.0f;
    projectorMaterial->color = Mathf::Lerp(projectorLightOrignalColor, Color{1, 0, 0, 1}, w);
  }
  if (playerVisibleTimer >= timeToSpotPlayer) {
    gameObject().SetActive(false);
    GameManager* gm = GameManager::GM.get();
    if (LevelManager* lm = gm ? gm->LM.get() : nullptr)
      lm->PlayerDetected(Catcher::Of(Catcher::Kind::Camera, gameObject()));
  }
  if (CanSeePlayer) return;  // holds still while it sees the player, and resumes from there
  time_ += Time::deltaTime();
  if (Transform* turning = cam.get()) {
    // Quaternion components read as Euler angles, as the radar does: the yaw follows the sine alone.
    const Quaternion q = turning->localRotation();
    turning->SetLocalRotation(Quat::Euler(q.x, q.y + std::sin(time_ * radarRotationSpeed) * radarRotationAngle, q.z));
  }
}
