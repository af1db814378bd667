#include "game/flow/LevelManager.h"

#include <algorithm>

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/GameManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/MassageBox.h"
#include "game/watchers/FollowAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

using namespace platform;
using GameState = GameManager::GameState;

DOORSTEP_TYPE(LevelManager) {
  r.Field("targets", &LevelManager::targets)
      .Method("InitLevelManager", &LevelManager::InitLevelManager)
      .Method("SetTarget", &LevelManager::SetTarget)
      .Method("UpdateBellState", &LevelManager::UpdateBellState)
      .Method("PlayerDetected", static_cast<void (LevelManager::*)()>(&LevelManager::PlayerDetected));
}

void LevelManager::InitLevelManager() {
  bellObjective = static_cast<int>(targets.size()) - 1;
  if (bellObjective < 1) Log::Warning("LevelManager: a level needs at least two targets (bells, then the exit)");
  StartCoroutine(SetTarget(0.0f));
}

Routine LevelManager::SetTarget(float delay) {
  co_await WaitForSeconds{delay};
  GameManager* gm = GameManager::GM.get();
  if (!gm) co_return;
  const GameState state = gm->gameState;
  if (state != GameState::InitState && state != GameState::Start) co_return;
  if (targets.empty()) co_return;

  const int index = std::clamp(currBellValue, 0, static_cast<int>(targets.size()) - 1);
  Transform* target = targets[static_cast<std::size_t>(index)].get();
  if (target) target->gameObject().SetActive(true);
  if (DirectionalArrowScript* arrow = gm->directionalArrow.get()) {
    arrow->target = target;
    arrow->gameObject().SetActive(true);
  }
  MassageBox* box = CanvasManager::CM ? CanvasManager::CM->massageBox.get() : nullptr;
  if (currBellValue == bellObjective) {
    if (box) box->ShowMassage("Leave Street");
    if (FinishPoint* finish = gm->finishPoint.get()) finish->ActivateFinishPosition();
  } else {
    if (box) box->ShowMassage("Follow Arrow");
  }
}

void LevelManager::UpdateBellState() {
  if (currBellValue == bellObjective) isObjectiveComplete = true;
}

namespace {
// A level ends once: a second report, or one after the finish, must not fail it again.
bool ClaimDetection(GameManager* gm) {
  if (!gm || gm->gameState != GameState::Start) return false;
  gm->gameState = GameState::LevelFailed;
  return true;
}
}  // namespace

void LevelManager::PlayerDetected() {
  GameManager* gm = GameManager::GM.get();
  if (!ClaimDetection(gm)) return;
  if (vThirdPersonAnimator* player = gm->playerAnimator.get()) {
    player->SadIdle();
    player->ControlLockState(true);
  }
  if (CanvasManager::CM && CanvasManager::CM->massageBox) CanvasManager::CM->massageBox->DisableMassage();
  gm->GameStateManager(1.0f);
}

void LevelManager::PlayerDetected(FollowAI& ai) {
  GameManager* gm = GameManager::GM.get();
  if (!ClaimDetection(gm)) return;
  if (vThirdPersonAnimator* player = gm->playerAnimator.get()) {
    player->SadIdle();
    player->ControlLockState(true);
  }
  ai.SetAnimation(FollowAI::AnimType::AngryIdle);
  MoveAiToPosition(ai);
  if (CanvasManager* cm = CanvasManager::CM.get()) {
    if (cm->massageBox) cm->massageBox->DisableMassage();
    if (cm->fadeEffect) cm->fadeEffect->FadeOut();
  }
  gm->GameStateManager(1.0f);
}

void LevelManager::MoveAiToPosition(FollowAI& ai) {
  GameManager* gm = GameManager::GM.get();
  vThirdPersonAnimator* player = gm ? gm->playerAnimator.get() : nullptr;
  if (!player) return;
  Transform& p = player->transform();
  Transform& r = ai.transform();
  p.SetRotation(Quat::LookRotation(r.position() - p.position(), Vec::up));
  p.SetLocalPosition(Vec::Lerp(p.localPosition(), r.position(), 0.7f));
  r.SetRotation(Quat::LookRotation(p.position() - r.position(), Vec::up));
}
