#include "game/flow/FlowTypes.h"

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayerPref.h"
#include "platform/core/Reflect.h"

void RegisterFlowTypes() {
  DOORSTEP_REGISTER(GameManager::GameState);
  DOORSTEP_REGISTER(GameManager);
  DOORSTEP_REGISTER(LevelManager);
  DOORSTEP_REGISTER(DirectionalArrowScript);
  DOORSTEP_REGISTER(PlayerPref::DataType);
  DOORSTEP_REGISTER(PlayerPref::PlayerPrefSetting);
  DOORSTEP_REGISTER(PlayerPref);
}
