#pragma once
// The HUD toggle between a near and a far camera height, animated over a second and remembered.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class CameraTransposer;
class Image;
}  // namespace platform

class CameraZoom : public platform::Behaviour {
 public:
  /// Shown while the next press zooms in.
  platform::Ref<platform::Image> plusImage;
  /// Shown while the next press zooms out.
  platform::Ref<platform::Image> minusImage;
  /// Follow-offset heights in metres.
  float zoomInValue = 12.0f;
  float zoomOutValue = 20.0f;

  void Start() override;
  void Update() override;
  void CameraZoomButton();
  platform::Routine InitValue();

  float interpolateValueForTest() const { return interpolateValue; }
  float zoomDirectionForTest() const { return zoomDirection; }

 private:
  void ShowIcons();
  platform::Ref<platform::CameraTransposer> transposer;
  float interpolateValue = 0.0f;  // 0 = out, 1 = in
  float zoomDirection = 0.0f;     // +1 zooms in, -1 zooms out
  bool isInit = false;
};
