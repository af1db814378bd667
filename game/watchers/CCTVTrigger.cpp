#include "game/watchers/CCTVTrigger.h"

#include "game/flow/GameManager.h"
#include "game/watchers/CCTVCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

using namespace platform;

DOORSTEP_TYPE(CCTVTrigger) { r.Field("cam", &CCTVTrigger::cam).Required(); }

namespace {
bool CountsFor(Collider& other) {
  GameManager* gm = GameManager::GM.get();
  return gm && gm->gameState == GameManager::GameState::Start && other.gameObject().CompareTag("Player");
}
}  // namespace

void CCTVTrigger::OnTriggerEnter(Collider& other) {
  if (CCTVCamera* camera = cam.get(); camera && CountsFor(other)) camera->CanSeePlayer = true;
}

void CCTVTrigger::OnTriggerExit(Collider& other) {
  if (CCTVCamera* camera = cam.get(); camera && CountsFor(other)) camera->CanSeePlayer = false;
}
