#include "game/ui/PausePopUp.h"

#include "game/flow/GameManager.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/MassageBox.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

using GameState = GameManager::GameState;

DOORSTEP_TYPE(PausePopUp) {
  r.Method("PauseButton", &PausePopUp::PauseButton)
      .Method("Resume", &PausePopUp::Resume)
      .Method("Restart", &PausePopUp::Restart)
      .Method("Home", &PausePopUp::Home);
}

void PausePopUp::PauseButton() {
  GameManager* gm = GameManager::GM.get();
  // Only a running level pauses: in the second between a detection (or the finish) and its
  // dispatch a pause would overwrite the ending and leave the player frozen in a running level.
  if (!gm || gm->gameState != GameState::Start) return;
  if (CanvasManager::CM && CanvasManager::CM->massageBox) CanvasManager::CM->massageBox->DisableMassage();
  gm->GameStateManager(GameState::PauseState);
}

void PausePopUp::Resume() {
  platform::Time::SetTimeScale(1.0f);
  if (GameManager* gm = GameManager::GM.get()) gm->gameState = GameState::Start;
  if (CanvasManager::CM && CanvasManager::CM->HUD) CanvasManager::CM->HUD->SetActive(true);
  gameObject().SetActive(false);
}

void PausePopUp::Restart() {
  platform::Time::SetTimeScale(1.0f);
  if (CanvasManager::CM) CanvasManager::CM->Restart();
}

void PausePopUp::Home() {
  platform::Time::SetTimeScale(1.0f);
  if (CanvasManager::CM) CanvasManager::CM->Home();
}
