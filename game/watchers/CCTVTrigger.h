#pragma once
// The trigger volume under a CCTV camera's cone: tells the camera while the player is inside.
// The volume may be several boxes on one object (nested boxes that follow the round footprint):
// the player is inside while he touches any of them.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class CCTVCamera;

class CCTVTrigger : public platform::Behaviour {
 public:
  platform::Ref<CCTVCamera> cam;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OnDisable() override;

  /// Pieces of the volume the player touches now.
  int touchingForTest() const { return touching_; }

 private:
  int touching_ = 0;
};
