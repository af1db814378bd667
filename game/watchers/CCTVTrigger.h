#pragma once
// The trigger volume under a CCTV camera's cone: tells the camera while the player is inside.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class CCTVCamera;

class CCTVTrigger : public platform::Behaviour {
 public:
  platform::Ref<CCTVCamera> cam;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};
