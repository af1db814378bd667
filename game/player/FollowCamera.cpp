/*
 * Places the camera at the target plus the offset on Start, then closes part of the gap in each
 * LateUpdate; without a target it stays where it is.
 */
#include "game/player/FollowCamera.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

using namespace platform;

DOORSTEP_TYPE(FollowCamera) {
  r.Field("target", &FollowCamera::target).Field("offset", &FollowCamera::offset).Field("smoothing", &FollowCamera::smoothing);
}

void FollowCamera::Start() {
  if (Transform* t = target.get()) {
    transform().SetPosition(t->position() + offset);
    transform().LookAt(*t);
  }
}

void FollowCamera::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  const Vector3 wanted = t->position() + offset;
  // Frame-rate independent easing: the same share of the gap closes per second at any frame time.
  const float k = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * Time::deltaTime());
  // With smoothing 6 and a frame of 1/60 s, k is 1 - exp(-0.1), so about 9.5 % of the gap closes.
  transform().SetPosition(Vec::Lerp(transform().position(), wanted, k));
  // Aims one unit above the target's origin.
  transform().LookAt(t->position() + Vector3(0, 1, 0));
}
