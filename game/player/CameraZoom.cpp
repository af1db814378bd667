#include "game/player/CameraZoom.h"

#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraManager.h"
#include "platform/camera/CameraTransposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"

using namespace platform;

DOORSTEP_TYPE(CameraZoom) {
  r.Field("plusImage", &CameraZoom::plusImage)
      .Field("minusImage", &CameraZoom::minusImage)
      .Field("zoomInValue", &CameraZoom::zoomInValue)
      .Field("zoomOutValue", &CameraZoom::zoomOutValue)
      .Method("CameraZoomButton", &CameraZoom::CameraZoomButton)
      .Method("InitValue", &CameraZoom::InitValue);
}

namespace {
// The stored direction is +1 or -1; anything else (a damaged store) counts as the default, zoomed in,
// so the zoom can never be stuck at a direction of 0.
float StoredDirection() { return PlayerPrefs::GetFloat(Constant::CameraZoom, 1.0f) < 0.0f ? -1.0f : 1.0f; }
}  // namespace

void CameraZoom::Start() { StartCoroutine(InitValue()); }

Routine CameraZoom::InitValue() {
  while (!GameManager::GM || !GameManager::GM->cameraManager) co_await WaitForEndOfFrame{};
  if (VirtualCamera* vcam = GameManager::GM->cameraManager->normelCam.get()) transposer = vcam->GetTransposer();
  zoomDirection = StoredDirection();
  if (zoomDirection == -1.0f) interpolateValue = 1.0f;
  isInit = true;
  ShowIcons();
}

void CameraZoom::Update() {
  if (!isInit || interpolateValue < 0.0f || interpolateValue > 1.0f) return;
  interpolateValue += Time::deltaTime() * zoomDirection;
  if (CameraTransposer* body = transposer.get())
    body->followOffset.y = Mathf::Lerp(zoomOutValue, zoomInValue, Mathf::Clamp01(interpolateValue));
}

void CameraZoom::CameraZoomButton() {
  // Before the camera is known the direction still starts from the stored choice, not from 0.
  if (!isInit && zoomDirection == 0.0f) zoomDirection = StoredDirection();
  zoomDirection = -zoomDirection;
  PlayerPrefs::SetFloat(Constant::CameraZoom, zoomDirection);
  ShowIcons();
  interpolateValue = Mathf::Clamp01(interpolateValue);
}

void CameraZoom::ShowIcons() {
  if (Image* minus = minusImage.get()) minus->gameObject().SetActive(zoomDirection >= 0.0f);
  if (Image* plus = plusImage.get()) plus->gameObject().SetActive(zoomDirection < 0.0f);
}
