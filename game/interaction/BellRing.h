#pragma once
// A house's door bell: where the player stands to ring it, and the ring sequence that follows.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioSource;
class Collider;
}  // namespace platform
class FollowAI;

class BellRing final : public platform::Behaviour {
 public:
  platform::Ref<FollowAI> _AI;
  platform::Ref<platform::GameObject> patticleEffect;
  platform::Ref<platform::Collider> bellTrigger;
  platform::Ref<platform::AudioSource> audioSource;

  void TriggerEnter();
  void TriggerExit();
  /// Glides the player onto the bell, then plays the gesture and the bell.
  platform::Routine MovePlayerToPosition();
  /// Run by name, 2.18 s after the gesture: counts the bell and lets the resident out.
  void OnRingBellFinish();

 private:
  float timeduration = 0;
  platform::Vector3 newpos{0.0f};
  platform::Vector3 startpos{0.0f};
  platform::Quaternion newRot = platform::Quat::identity;
  platform::Quaternion startRot = platform::Quat::identity;
};
