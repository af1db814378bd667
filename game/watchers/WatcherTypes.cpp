/*
 * Puts the watcher types into the type registry through one explicit list. The nested SpeechClip
 * and AnimType come before AudioClips and FollowAI, the classes that contain them. A new type of
 * this folder needs its own line here, or this call does not register it.
 */
#include "game/watchers/WatcherTypes.h"

#include "game/watchers/AiAudioManager.h"
#include "game/watchers/AudioClips.h"
#include "game/watchers/CCTVCamera.h"
#include "game/watchers/CCTVTrigger.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/IdleChar.h"
#include "game/watchers/PoliceManager.h"
#include "game/watchers/Radar.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "game/watchers/loopMovement.h"
#include "platform/core/Reflect.h"

void RegisterWatcherTypes() {
  DOORSTEP_REGISTER(AudioClips::SpeechClip);
  DOORSTEP_REGISTER(FollowAI::AnimType);
  DOORSTEP_REGISTER(AiAudioManager);
  DOORSTEP_REGISTER(AudioClips);
  DOORSTEP_REGISTER(CCTVCamera);
  DOORSTEP_REGISTER(CCTVTrigger);
  DOORSTEP_REGISTER(FieldOfView);
  DOORSTEP_REGISTER(FollowAI);
  DOORSTEP_REGISTER(IdleChar);
  DOORSTEP_REGISTER(PoliceManager);
  DOORSTEP_REGISTER(Radar);
  DOORSTEP_REGISTER(Vehicle);
  DOORSTEP_REGISTER(VehicleWaypoint);
  DOORSTEP_REGISTER(loopMovement);
}
