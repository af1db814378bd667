#pragma once
// Publishes the level's virtual camera to the game state machine.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class VirtualCamera;
}

class CameraManager : public platform::Behaviour {
 public:
  platform::Ref<platform::VirtualCamera> normelCam;

  void Start() override;
};
