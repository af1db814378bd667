#pragma once
// A behaviour beside a virtual camera that adjusts the camera state after each pipeline stage.
#include "platform/camera/CameraState.h"
#include "platform/core/Behaviour.h"

namespace platform {

class VirtualCamera;

class CameraExtension : public Behaviour {
 public:
  /// Called by the virtual camera on the same object, only while this extension is live.
  virtual void PostPipelineStageCallback(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                         float deltaTime) = 0;
};

}  // namespace platform
