#include "game/ui/GameUiTypes.h"

#include "game/ui/AnimationObject.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MassageBox.h"
#include "game/ui/SafeAreaDetection.h"
#include "game/ui/SafeAreaPanel.h"
#include "platform/core/Reflect.h"

void RegisterGameUiTypes() {
  DOORSTEP_REGISTER(CanvasManager);
  DOORSTEP_REGISTER(MassageBox);
  DOORSTEP_REGISTER(FadeEffect);
  DOORSTEP_REGISTER(AnimationObject);
  DOORSTEP_REGISTER(SafeAreaDetection);
  DOORSTEP_REGISTER(SafeAreaPanel);
  DOORSTEP_REGISTER(LoadingScreen);
}
