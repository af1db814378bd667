/*
 * Builds up sight time while the player is in the beam and turns it into a report. Start caches
 * the lamp's colour, its cone angle and the player's transform; Update then runs the sight test,
 * moves a timer up or down, tints the lamp by it and, at the full time, switches the radar off and
 * reports to the level manager. The sweep is set last, so each sight test uses the direction left
 * by the previous frame.
 */
#include "game/watchers/Radar.h"

#include <cmath>

#include "game/flow/Catcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/watchers/FollowAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"

using namespace platform;

DOORSTEP_TYPE(Radar) {
  // Caps far above any level (content/README.md, "Limits"); the timer is counted to and divided by.
  r.Field("radarRotationAngle", &Radar::radarRotationAngle)
      .Field("radarRotationSpeed", &Radar::radarRotationSpeed)
      .Range(-10, 10)
      .Field("timeToSpotPlayer", &Radar::timeToSpotPlayer)
      .Above(0)
      .Field("viewDistance", &Radar::viewDistance)
      .Range(0, 100)
      .Field("_AI", &Radar::_AI)
      .Required()
      .Field("spotLight", &Radar::spotLight)
      .Required();
}

void Radar::Start() {
  if (Light* light = spotLight.get()) {
    spotLightOrignalColor = light->color;
    viewAngle = light->spotAngle;
  }
  if (GameObject* player = gameObject().engine().FindWithTag("Player")) player_ = &player->transform();
}

bool Radar::CanSeePlayer() const {
  Transform* player = player_.get();
  if (!player) return false;
  const Vector3 r = transform().position();
  const Vector3 p = player->position();
  if (!(Vec::Distance(r, p) < viewDistance)) return false;
  const Vector3 dir = Vec::Normalized(p - r);
  // The light's angle is taken as the full cone, so a 30 degree lamp sees up to 15 degrees to
  // either side of forward.
  if (!(Vec::Angle(transform().forward(), dir) < viewAngle * 0.5f)) return false;
  RaycastHit hit;
  if (!Physics::Raycast(r, dir, hit)) return false;
  // A collider on a child object counts as its rigidbody's object, so the tag is looked for on the
  // body.
  const GameObject& first = hit.rigidbody ? hit.rigidbody->gameObject() : hit.collider->gameObject();
  return first.CompareTag("Player");
}

void Radar::Update() {
  const bool seen = CanSeePlayer();
  // Losing sight drains the timer as fast as seeing fills it: 0.6 s seen and then 0.2 s hidden
  // leaves 0.4 s.
  playerVisibleTimer += seen ? Time::deltaTime() : -Time::deltaTime();
  playerVisibleTimer = Mathf::Clamp(playerVisibleTimer, 0.0f, timeToSpotPlayer);
  const float weight = timeToSpotPlayer > 0.0f ? playerVisibleTimer / timeToSpotPlayer : 1.0f;
  if (Light* light = spotLight.get()) light->color = Mathf::Lerp(spotLightOrignalColor, Color{1, 0, 0, 1}, weight);
  if (playerVisibleTimer >= timeToSpotPlayer) {
    gameObject().SetActive(false);
    GameManager* gm = GameManager::GM.get();
    if (LevelManager* lm = gm ? gm->LM.get() : nullptr; lm && _AI)
      lm->PlayerDetected(*_AI, Catcher::Of(Catcher::Kind::Radar, gameObject()));
  }
  // The rotation's quaternion components are read as Euler angles: they stay below 1, so the yaw
  // follows the sine alone and the beam never spins.
  const Quaternion q = transform().localRotation();
  const float t = Time::time();
  transform().SetLocalRotation(Quat::Euler(q.x, q.y + std::sin(t * radarRotationSpeed) * radarRotationAngle, q.z));
}
