#include "game/watchers/FollowAI.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"

DOORSTEP_ENUM(FollowAI::AnimType) {
  e.Value("None", FollowAI::AnimType::None)
      .Value("Walk", FollowAI::AnimType::Walk)
      .Value("Idle", FollowAI::AnimType::Idle)
      .Value("AngryIdle", FollowAI::AnimType::AngryIdle);
}
DOORSTEP_TYPE(FollowAI) {
  r.Field("animator", &FollowAI::animator).Field("stopAi", &FollowAI::stopAi).Field("gender", &FollowAI::gender);
}

void FollowAI::Start() {
  WalkID = platform::Animator::StringToHash("Walk");
  IdleID = platform::Animator::StringToHash("Idle");
  AngryIdleID = platform::Animator::StringToHash("AngryIdle");
}

void FollowAI::SetAnimation(AnimType animType) {
  // Ids are taken before the first frame; a resident caught before then still gets its trigger.
  if (WalkID == 0) Start();
  platform::Animator* a = animator.get();
  if (!a) return;
  switch (animType) {
    case AnimType::Walk: a->SetTrigger(WalkID); break;
    case AnimType::Idle: a->SetTrigger(IdleID); break;
    case AnimType::AngryIdle: a->SetTrigger(AngryIdleID); break;
    case AnimType::None: break;
  }
}
