#pragma once
// A camera extension that pins the camera's world z coordinate.
#include "platform/camera/CameraExtension.h"

class LockCamera : public platform::CameraExtension {
 public:
  float m_ZPosition = 10.0f;

  void PostPipelineStageCallback(platform::VirtualCamera& vcam, platform::CameraStage stage,
                                 platform::CameraState& state, float deltaTime) override;
};
