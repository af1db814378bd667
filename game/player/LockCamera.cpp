/*
 * Overwrites z in the raw camera position at the Body stage, while enabled; x and y keep their
 * computed values.
 */
#include "game/player/LockCamera.h"

#include "platform/core/Reflect.h"

DOORSTEP_TYPE(LockCamera) { r.Field("m_ZPosition", &LockCamera::m_ZPosition); }

void LockCamera::PostPipelineStageCallback(platform::VirtualCamera&, platform::CameraStage stage,
                                           platform::CameraState& state, float) {
  if (stage == platform::CameraStage::Body && enabled()) state.rawPosition.z = m_ZPosition;
}
