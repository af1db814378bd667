/*
 * Guides the player from target to target and turns a sighting into a failed level.
 * InitLevelManager derives the objective from the target list and starts SetTarget, which shows
 * the target for currBellValue and opens the exit at the last one. UpdateBellState marks the
 * objective complete, which FinishPoint checks before a win. The PlayerDetected overloads first
 * claim the detection by moving the state from Start to LevelFailed, then record the catcher, pose
 * the player and schedule the failure screen.
 */
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <utility>

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/GameManager.h"
#include "game/flow/PullClearance.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/MassageBox.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/PoliceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/system/Trace.h"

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
  // The last target is the exit, so its index equals the number of bells: three targets give 2,
  // with bells at 0 and 1 and the exit at 2.
  bellObjective = static_cast<int>(targets.size()) - 1;
  if (bellObjective < 1) Log::Warning("LevelManager: a level needs at least two targets (bells, then the exit)");
  StartCoroutine(SetTarget(0.0f));
}

Routine LevelManager::SetTarget(float delay) {
  co_await WaitForSeconds{delay};
  GameManager* gm = GameManager::GM.get();
  if (!gm) co_return;
  // Checked after the wait, because the level may have ended or been paused meanwhile. InitState
  // is allowed since the first call comes from there, before the state becomes Start.
  const GameState state = gm->gameState;
  if (state != GameState::InitState && state != GameState::Start) co_return;
  if (targets.empty()) co_return;

  // The clamp keeps the index valid if the bell count runs past the list; the exit is then shown
  // again.
  const int index = std::clamp(currBellValue, 0, static_cast<int>(targets.size()) - 1);
  Transform* target = targets[static_cast<std::size_t>(index)].get();
  if (target) target->gameObject().SetActive(true);
  if (DirectionalArrowScript* arrow = gm->directionalArrow.get()) {
    // An empty slot is passed on as well; the arrow then keeps its rotation instead of pointing at
    // the previous target.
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

// Has an effect only once currBellValue has reached the exit's index, so the count must be raised
// before this call.
void LevelManager::UpdateBellState() {
  if (currBellValue == bellObjective) isObjectiveComplete = true;
}

namespace {
// A level ends once: a second report, or one after the finish, must not fail it again.
bool ClaimDetection(GameManager* gm) {
  // Test and write sit together, so of two reports in the same frame the first wins and the second
  // changes nothing, not even caughtBy.
  if (!gm || gm->gameState != GameState::Start) return false;
  gm->gameState = GameState::LevelFailed;
  return true;
}

// Compares addresses: only the very FollowAI that the level's PoliceManager holds counts as the
// officer. A link absent along the way means no.
bool IsOfficer(const GameManager& gm, const FollowAI& ai) {
  const GameObject* group = gm.policeManager.get();
  const PoliceManager* police = group ? group->GetComponent<PoliceManager>() : nullptr;
  return police && police->policeAi.get() == &ai;
}
}  // namespace

void LevelManager::RecordCatcher(Catcher by) {
  caughtBy = std::move(by);
  Trace::Emit("caught", {{"object", caughtBy.object}, {"kind", Catcher::KindName(caughtBy.kind)}});
}

void LevelManager::PlayerDetected() { PlayerDetected(Catcher{}); }

void LevelManager::PlayerDetected(const Catcher& by) {
  GameManager* gm = GameManager::GM.get();
  if (!ClaimDetection(gm)) return;
  RecordCatcher(by);
  if (vThirdPersonAnimator* player = gm->playerAnimator.get()) {
    player->SadIdle();
    player->ControlLockState(true);
  }
  if (CanvasManager::CM && CanvasManager::CM->massageBox) CanvasManager::CM->massageBox->DisableMassage();
  // ClaimDetection has already written LevelFailed, so only the delay is passed and the dispatch
  // finds that state a second later.
  gm->GameStateManager(1.0f);
}

void LevelManager::PlayerDetected(FollowAI& ai) { PlayerDetected(ai, Catcher{}); }

void LevelManager::PlayerDetected(FollowAI& ai, Catcher by) {
  GameManager* gm = GameManager::GM.get();
  if (!ClaimDetection(gm)) return;
  // A catcher that names no object is built from the resident's own object, with the kind it was
  // given.
  if (by.object.empty()) by = Catcher::Of(by.kind, ai.gameObject());
  by.police = by.police || IsOfficer(*gm, ai);
  RecordCatcher(std::move(by));
  if (vThirdPersonAnimator* player = gm->playerAnimator.get()) {
    player->SadIdle();
    player->ControlLockState(true);
  }
  ai.SetAnimation(FollowAI::AnimType::AngryIdle);
  // Needs the player in place before the fade and the delayed screen; it does nothing when there
  // is no player.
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
  // 70 % of the way to the resident, but never into or through a wall: a resident still indoors
  // pulls the player up to the wall and no further.
  const Vector3 from = p.position();
  const Vector3 local = Vec::Lerp(p.localPosition(), r.position(), 0.7f);
  const Vector3 to = p.parent() ? p.parent()->TransformPoint(local) : local;
  const float distance = Vec::Distance(from, to);
  // At practically zero distance there is no direction to travel in, and the division below would
  // blow up.
  if (distance > 1e-5f) {
    const Vector3 direction = (to - from) / distance;
    p.SetPosition(from + direction * PullClearance::Travel(player->gameObject(), from, direction, distance));
  }
  // Comes after the move because it aims at the player's final position, which a wall may have cut
  // short.
  r.SetRotation(Quat::LookRotation(p.position() - r.position(), Vec::up));
}
