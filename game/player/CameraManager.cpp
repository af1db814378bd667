/*
 * Stores itself in the GameManager at Start; CameraZoom::InitValue waits for that before it looks
 * up the camera.
 */
#include "game/player/CameraManager.h"

#include "game/flow/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflect.h"

DOORSTEP_TYPE(CameraManager) { r.Field("normelCam", &CameraManager::normelCam); }

void CameraManager::Start() {
  if (GameManager* gm = GameManager::GM.get()) gm->cameraManager = this;
}
