/*
 * Each frame the arrow covers part of the turn towards its target; with no target it holds its
 * last rotation.
 */
#include "game/flow/DirectionalArrowScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

using namespace platform;

DOORSTEP_TYPE(DirectionalArrowScript) {
  r.Field("target", &DirectionalArrowScript::target).Field("damping", &DirectionalArrowScript::damping);
}

void DirectionalArrowScript::Update() {
  Transform* t = target.get();
  if (!t) return;
  Transform& self = transform();
  const Quaternion look = Quat::LookRotation(t->position() - self.position(), Vec::up);
  // At damping 5 a 0.02 s frame covers a tenth of the remaining turn; from 0.2 s on, the clamp
  // prevents overshooting.
  self.SetRotation(Quat::Slerp(self.rotation(), look, Mathf::Clamp01(Time::deltaTime() * damping)));
}
