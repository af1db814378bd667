/*
 * Turns the player's arrival at the exit into a won level. Start hands this object to GameManager,
 * through which LevelManager calls ActivateFinishPosition once the exit becomes the target. A
 * collider tagged Player then leads to the win checks: the state must be Start and the objective
 * complete. A win clears the guidance, poses the player and schedules the LevelCompleted action.
 */
#include "game/flow/FinishPoint.h"

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/MassageBox.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

using namespace platform;
using GameState = GameManager::GameState;

DOORSTEP_TYPE(FinishPoint) {
  r.Field("finishEffect", &FinishPoint::finishEffect)
      .Field("finishTrigger", &FinishPoint::finishTrigger)
      .Field("crowd", &FinishPoint::crowd)
      .Method("ActivateFinishPosition", &FinishPoint::ActivateFinishPosition);
}

void FinishPoint::Start() {
  if (GameManager* gm = GameManager::GM.get()) gm->finishPoint = this;
}

void FinishPoint::ActivateFinishPosition() {
  if (finishEffect) finishEffect->SetActive(true);
  if (Collider* trigger = finishTrigger.get()) trigger->SetEnabled(true);
  if (Transform* group = crowd.get()) group->gameObject().SetActive(true);
}

void FinishPoint::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Player")) DectectPlayer();
}

void FinishPoint::DectectPlayer() {
  GameManager* gm = GameManager::GM.get();
  // A caught player who slides into the exit while being turned to the resident must not win.
  if (!gm || gm->gameState != GameState::Start) return;
  CanvasManager* cm = CanvasManager::CM.get();
  MassageBox* box = cm ? cm->massageBox.get() : nullptr;
  LevelManager* lm = gm->LM.get();
  // An absent LevelManager counts as an unfinished objective. Nothing has been changed at this
  // point, so the player can return and enter again.
  if (!lm || !lm->isObjectiveComplete) {
    if (box) box->ShowMassage("Complete Your Objective");
    return;
  }
  if (DirectionalArrowScript* arrow = gm->directionalArrow.get()) arrow->gameObject().SetActive(false);
  if (Collider* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
  if (transform().childCount() > 0) transform().GetChild(0).gameObject().SetActive(false);
  if (box) box->DisableMassage();
  if (cm && cm->fadeEffect) cm->fadeEffect->FadeOut();
  if (vThirdPersonAnimator* player = gm->playerAnimator.get()) {
    Transform& body = player->transform();
    body.SetPosition(transform().position());
    body.SetRotation(transform().rotation());
    player->SillyDancing();
  }
  // The state is written at once, so a sighting during the following second no longer finds Start
  // and cannot fail the level; the completed screen opens after that second.
  gm->GameStateManager(GameState::LevelCompleted, 1.0f);
}
