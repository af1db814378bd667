#include "game/watchers/WatcherTypes.h"

#include "game/watchers/FollowAI.h"
#include "platform/core/Reflect.h"

void RegisterWatcherTypes() {
  DOORSTEP_REGISTER(FollowAI::AnimType);
  DOORSTEP_REGISTER(FollowAI);
}
