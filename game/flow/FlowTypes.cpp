/*
 * Puts the level flow's types into the reflection registry and declares LinkSettings as the
 * resource named "Links"; a new behaviour in this folder needs its own entry here.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/Constant.h"
#include "game/flow/Crowd.h"
#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayerPref.h"
#include "game/flow/Tracker.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"

void RegisterFlowTypes() {
  DOORSTEP_REGISTER(LinkSettings);
  platform::Resources::Declare<LinkSettings>("Links");
  DOORSTEP_REGISTER(GameManager::GameState);
  // Registered from the inside out: the enumeration, the record with a field of it, and further
  // down the behaviour that holds the record.
  DOORSTEP_REGISTER(PlayerPref::DataType);
  DOORSTEP_REGISTER(PlayerPref::PlayerPrefSetting);
  DOORSTEP_REGISTER(Crowd);
  DOORSTEP_REGISTER(DirectionalArrowScript);
  DOORSTEP_REGISTER(FinishPoint);
  DOORSTEP_REGISTER(GameManager);
  DOORSTEP_REGISTER(LevelManager);
  DOORSTEP_REGISTER(PlayerPref);
  DOORSTEP_REGISTER(Tracker);
}
