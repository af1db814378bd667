#include "game/watchers/CCTVTrigger.h"

#include "game/flow/GameManager.h"
#include "game/watchers/CCTVCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

using namespace platform;

DOORSTEP_TYPE(CCTVTrigger) { r.Field("cam", &CCTVTrigger::cam).Required(); }

namespace {
bool CameraWatching() {
  GameManager* gm = GameManager::GM.get();
  return gm && gm->gameState == GameManager::GameState::Start;
}
}  // namespace

void CCTVTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ++touching_;
  if (CCTVCamera* camera = cam.get(); camera && CameraWatching()) camera->CanSeePlayer = true;
}

void CCTVTrigger::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (touching_ > 0) --touching_;
  // Leaving one box while still in another is not leaving the volume.
  if (CCTVCamera* camera = cam.get(); camera && CameraWatching() && touching_ == 0) camera->CanSeePlayer = false;
}

// Switched off, the volume hears no more leaves: start again from empty.
void CCTVTrigger::OnDisable() { touching_ = 0; }
