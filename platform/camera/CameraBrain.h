#pragma once
// Sits on the main camera and moves it to the state of the live virtual camera with the highest priority.
#include "platform/core/Behaviour.h"

namespace platform {

class VirtualCamera;

class CameraBrain : public Behaviour {
 public:
  /// The virtual camera that drove the last frame, or nullptr.
  VirtualCamera* activeVirtualCamera() const;

  void Start() override;
  void LateUpdate() override;

 private:
  void Apply(float deltaTime);
};

}  // namespace platform
