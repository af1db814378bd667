#pragma once
// A resident (or the police officer): its animator and the animations the level asks it to play.
// Walking its route arrives with the residents themselves; the level's detection needs this much.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
}

class FollowAI : public platform::Behaviour {
 public:
  enum class AnimType : int { None = 0, Walk = 1, Idle = 2, AngryIdle = 3 };

  platform::Ref<platform::Animator> animator;
  bool stopAi = false;
  std::string gender;

  void Start() override;
  /// Fires the Walk, Idle or AngryIdle trigger; None does nothing.
  void SetAnimation(AnimType animType);

 private:
  int WalkID = 0;
  int IdleID = 0;
  int AngryIdleID = 0;
};
