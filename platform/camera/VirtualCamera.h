#pragma once
// Stand-in for a virtual-camera rig: a camera description that follows and looks at targets.
//
// This is not a full camera system. It does what the game asks of one: the body stage is the
// CameraTransposer on the same object (a follow offset), the aim stage looks at the look-at target,
// and after every stage each live CameraExtension on the object may change the state. The
// CameraBrain on the main camera picks the live virtual camera of highest priority and copies its
// state into the main camera's transform once per frame.
#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class CameraTransposer;

class VirtualCamera : public Behaviour {
 public:
  ~VirtualCamera() override;

  Ref<Transform> follow;
  Ref<Transform> lookAt;
  /// Added to the look-at target's position, in world axes.
  Vector3 lookAtOffset{0, 1, 0};
  /// The brain takes the live camera with the highest priority (the earliest to come alive on a tie).
  int priority = 10;

  /// The body component on this object, or nullptr.
  CameraTransposer* GetTransposer() const;
  /// Runs the pipeline for this frame and returns the finished state.
  const CameraState& UpdateCameraState(float deltaTime);
  const CameraState& state() const { return state_; }

  /// Live virtual cameras, in the order they came alive.
  static const std::vector<VirtualCamera*>& All();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RunExtensions(CameraStage stage, float deltaTime);
  CameraState state_;
};

}  // namespace platform
