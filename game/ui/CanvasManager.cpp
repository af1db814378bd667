/*
 * Runs the in-level screen: it publishes itself through CM, turns Escape into pause or resume,
 * shows the bell count and leaves the level. The count lives in the LevelManager, which
 * InitCanvasManager takes from the GameManager, so that call must come before bell updates can
 * have an effect. Restart, Home and NextLevel differ only in the build index they pass to LeaveTo.
 */
#include "game/ui/CanvasManager.h"

#include <algorithm>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/LevelCompleted.h"
#include "game/ui/LevelFailed.h"
#include "game/ui/LevelProgress.h"
#include "game/ui/MassageBox.h"
#include "game/ui/PausePopUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ads/AdsManager.h"

using namespace platform;

DOORSTEP_TYPE(CanvasManager) {
  // The cast further down selects the int overload of UpdateBellStatus, since the bare name would
  // be ambiguous.
  r.Field("ringBell", &CanvasManager::ringBell)
      .Field("fadeEffect", &CanvasManager::fadeEffect)
      .Field("levelCompleted", &CanvasManager::levelCompleted)
      .Field("levelFailed", &CanvasManager::levelFailed)
      .Field("pausePopUp", &CanvasManager::pausePopUp)
      .Field("levelProgress", &CanvasManager::levelProgress)
      .Field("massageBox", &CanvasManager::massageBox)
      .Field("HUD", &CanvasManager::HUD)
      .Field("bellStatsText", &CanvasManager::bellStatsText)
      .Method("InitCanvasManager", &CanvasManager::InitCanvasManager)
      .Method("UpdateBellStatus", static_cast<void (CanvasManager::*)(int)>(&CanvasManager::UpdateBellStatus))
      .Method("Restart", &CanvasManager::Restart)
      .Method("Home", &CanvasManager::Home)
      .Method("NextLevel", &CanvasManager::NextLevel);
}

void CanvasManager::Awake() { CM = this; }

void CanvasManager::OnDestroy() {
  // Clears the shared reference only if it still points here, so a canvas that has already taken
  // over is not lost.
  if (CM.get() == this) CM = nullptr;
}

void CanvasManager::Update() {
  PausePopUp* pause = pausePopUp.get();
  GameManager* gm = GameManager::GM.get();
  // Escape acts only in the Start and PauseState game states; in other states the press is
  // ignored.
  if (!pause || !gm || !Input::GetKeyDown(KeyCode::Escape)) return;
  if (gm->gameState == GameManager::GameState::Start)
    pause->PauseButton();
  else if (gm->gameState == GameManager::GameState::PauseState)
    pause->Resume();
}

void CanvasManager::InitCanvasManager() {
  levelManager = GameManager::GM ? GameManager::GM->LM.get() : nullptr;
  UpdateBellStatus();
}

void CanvasManager::UpdateBellStatus() {
  LevelManager* lm = levelManager.get();
  // Until a level manager and a text are present, the label keeps its current content.
  if (!lm || !bellStatsText) return;
  bellStatsText->SetText(std::to_string(lm->currBellValue) + "/" + std::to_string(lm->bellObjective));
}

void CanvasManager::UpdateBellStatus(int /*value*/) {
  // The argument is ignored and each call counts one bell. The clamp stops at the objective, so
  // with an objective of 3 a fourth call still shows 3/3. bellObjective must not be negative,
  // because std::clamp needs ordered bounds.
  if (LevelManager* lm = levelManager.get())
    lm->currBellValue = std::clamp(lm->currBellValue + 1, 0, lm->bellObjective);
  UpdateBellStatus();
}

void CanvasManager::Restart() { LeaveTo(SceneManager::activeSceneBuildIndex()); }

void CanvasManager::Home() { LeaveTo(1); }

// Without a GameManager this falls back to index 1, the same target as Home.
void CanvasManager::NextLevel() { LeaveTo(GameManager::GM ? GameManager::GM->currentLevel + 1 : 1); }

void CanvasManager::LeaveTo(int buildIndex) {
  GameObject* loading = Templates::Instantiate("Loading");
  // Without the loading object nothing could load the next scene, so the player stays in the level
  // and no ad is shown.
  if (!loading) {
    Log::Error("CanvasManager: no Loading template; cannot leave the level");
    return;
  }
  // The receiver is found by the method name, so renaming LoadLevel must be matched here. The ad
  // is requested after this message and is skipped when there is no ads manager.
  loading->SendMessage("LoadLevel", buildIndex);
  if (AdsManager* ads = AdsManager::AdsM.get()) ads->ShowInterstitial();
}
