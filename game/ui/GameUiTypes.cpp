/*
 * Puts the UI behaviour classes into the type registry with one call, one entry per class. It
 * holds no state and decides nothing itself.
 */
#include "game/ui/GameUiTypes.h"

#include "game/ui/AnimationObject.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/LevelCompleted.h"
#include "game/ui/LevelFailed.h"
#include "game/ui/LevelProgress.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MarkerClearance.h"
#include "game/ui/MassageBox.h"
#include "game/ui/PausePopUp.h"
#include "game/ui/SafeAreaDetection.h"
#include "game/ui/SafeAreaPanel.h"
#include "game/ui/Setting.h"
#include "game/ui/Splash.h"
#include "platform/core/Reflect.h"

// The list is kept by hand in alphabetical order, matching the includes above. A new screen class
// needs both its include and its entry here, so comparing the two lists shows a forgotten one.
void RegisterGameUiTypes() {
  DOORSTEP_REGISTER(AnimationObject);
  DOORSTEP_REGISTER(CanvasManager);
  DOORSTEP_REGISTER(FadeEffect);
  DOORSTEP_REGISTER(LevelCompleted);
  DOORSTEP_REGISTER(LevelFailed);
  DOORSTEP_REGISTER(LevelProgress);
  DOORSTEP_REGISTER(LevelSelect);
  DOORSTEP_REGISTER(LoadingScreen);
  DOORSTEP_REGISTER(MainMenu);
  DOORSTEP_REGISTER(MarkerClearance);
  DOORSTEP_REGISTER(MassageBox);
  DOORSTEP_REGISTER(PausePopUp);
  DOORSTEP_REGISTER(SafeAreaDetection);
  DOORSTEP_REGISTER(SafeAreaPanel);
  DOORSTEP_REGISTER(Setting);
  DOORSTEP_REGISTER(Splash);
}
