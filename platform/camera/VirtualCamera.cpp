/*
 * Rebuilds the camera state on each update: position from the transposer, then rotation from the
 * look-at target, with the object's extensions called after each stage. All of them write to the
 * same state_, so a later stage sees what earlier ones changed. Enabling puts the camera in the
 * live set; disabling or destruction takes it out.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraExtension.h"
#include "platform/camera/CameraTransposer.h"
#include "platform/core/LiveSet.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(VirtualCamera) {
  r.Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("priority", &VirtualCamera::priority);
}

VirtualCamera::~VirtualCamera() { LiveSet<VirtualCamera>::Leave(*this); }

const std::vector<VirtualCamera*>& VirtualCamera::All() { return LiveSet<VirtualCamera>::All(); }

void VirtualCamera::OnEnable() {
  LiveSet<VirtualCamera>::Join(*this);
  // A camera coming (back) to life starts where it belongs rather than sweeping in from its last place.
  if (CameraTransposer* body = GetTransposer()) body->Reset();
}

void VirtualCamera::OnDisable() { LiveSet<VirtualCamera>::Leave(*this); }

CameraTransposer* VirtualCamera::GetTransposer() const { return gameObject().GetComponent<CameraTransposer>(); }

const CameraState& VirtualCamera::UpdateCameraState(float deltaTime) {
  // Without a body the camera stays where its own object stands.
  state_.rawPosition = transform().position();
  state_.rawOrientation = transform().rotation();
  state_.hasLookAt = false;

  CameraTransposer* body = GetTransposer();
  if (Transform* target = follow.get(); target && body && body->isActiveAndEnabled())
    body->MutateCameraState(state_, target->position(), deltaTime);
  RunExtensions(CameraStage::Body, deltaTime);

  if (Transform* target = lookAt.get()) {
    state_.referenceLookAt = target->position() + lookAtOffset;
    state_.hasLookAt = true;
    // Measured from the position as the Body extensions left it, so an extension that moves the
    // camera also changes its aim.
    const Vector3 towards = state_.referenceLookAt - state_.rawPosition;
    // A target within 0.0001 of the camera gives no usable direction, so the rotation set so far
    // stays.
    if (Vec::SqrMagnitude(towards) > 1e-8f) state_.rawOrientation = Quat::LookRotation(towards);
  }
  // The remaining stages run without a look-at target too; hasLookAt is then false.
  RunExtensions(CameraStage::Aim, deltaTime);
  RunExtensions(CameraStage::Noise, deltaTime);
  RunExtensions(CameraStage::Finalize, deltaTime);
  return state_;
}

void VirtualCamera::RunExtensions(CameraStage stage, float deltaTime) {
  // Extensions run in the order of the object's component list.
  for (const auto& component : gameObject().components())
    if (auto* extension = dynamic_cast<CameraExtension*>(component.get()))
      if (extension->isActiveAndEnabled()) extension->PostPipelineStageCallback(*this, stage, state_, deltaTime);
}

}  // namespace platform
