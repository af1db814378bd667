#pragma once
// One point of a resident's route: what the resident does on arrival and where it goes next.
#include "game/watchers/FollowAI.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class VehicleWaypoint : public platform::Behaviour {
 public:
  FollowAI::AnimType animType = FollowAI::AnimType::None;
  FollowAI::AnimType afterWaitAnimType = FollowAI::AnimType::None;
  platform::Ref<VehicleWaypoint> nextPoint;
  float radius = 10.0f;
  float speed = 1.0f;
  float waitTime = 0.0f;
  /// Switch the resident's vision cone on 1 s after arrival.
  bool radarState = false;
};
