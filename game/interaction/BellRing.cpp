/*
 * Runs a bell from the player's approach to the aftermath of the ring. Entering the trigger
 * publishes this bell in the canvas's ringBellRef, through which the button handler starts
 * MovePlayerToPosition. That routine locks the player, glides him onto the bell's x and z, fires
 * the gesture and schedules OnRingBellFinish, which counts the bell, unlocks him and wakes the
 * resident. The end of the level is checked after each wait, because a catch can happen in
 * between.
 */
#include "game/interaction/BellRing.h"

#include <algorithm>

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/LevelProgress.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/MassageBox.h"
#include "game/watchers/FollowAI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

using namespace platform;

// MovePlayerToPosition and OnRingBellFinish are started by string, so their registered names must
// match those strings exactly.
DOORSTEP_TYPE(BellRing) {
  r.Field("_AI", &BellRing::_AI)
      .Required()
      .Field("patticleEffect", &BellRing::patticleEffect)
      .Field("bellTrigger", &BellRing::bellTrigger)
      .Field("audioSource", &BellRing::audioSource)
      .Method("TriggerEnter", &BellRing::TriggerEnter)
      .Method("TriggerExit", &BellRing::TriggerExit)
      .Method("MovePlayerToPosition", &BellRing::MovePlayerToPosition)
      .Method("OnRingBellFinish", &BellRing::OnRingBellFinish);
}

namespace {
void ShowArrow(bool shown) {
  if (GameManager* gm = GameManager::GM.get())
    if (DirectionalArrowScript* arrow = gm->directionalArrow.get()) arrow->gameObject().SetActive(shown);
}
void ShowRingButton(bool shown) {
  if (CanvasManager* cm = CanvasManager::CM.get())
    if (Button* button = cm->ringBell.get()) button->gameObject().SetActive(shown);
}
vThirdPersonAnimator* Player() {
  GameManager* gm = GameManager::GM.get();
  return gm ? gm->playerAnimator.get() : nullptr;
}
// A failed or completed level: what the ring would still do (count, heat, the resident, the
// next target, freeing the player) no longer happens, and the catch keeps the player where it
// put him.
bool LevelEnded() {
  // Without a GameManager the level counts as still running.
  GameManager* gm = GameManager::GM.get();
  return gm && (gm->gameState == GameManager::GameState::LevelFailed ||
                gm->gameState == GameManager::GameState::LevelCompleted);
}
void LockPlayer(bool locked) {
  if (vThirdPersonAnimator* player = Player()) {
    player->lockMovement = locked;
    player->lockRotation = locked;
  }
}
}  // namespace

void BellRing::TriggerEnter() {
  ShowRingButton(true);
  ShowArrow(false);
  if (CanvasManager* cm = CanvasManager::CM.get()) cm->ringBellRef = this;
  if (patticleEffect) patticleEffect->SetActive(false);
}

void BellRing::TriggerExit() {
  ShowRingButton(false);
  ShowArrow(true);
  if (patticleEffect) patticleEffect->SetActive(true);
}

Routine BellRing::MovePlayerToPosition() {
  if (bellTrigger) bellTrigger->SetEnabled(false);
  CanvasManager* cm = CanvasManager::CM.get();
  if (cm && cm->massageBox) cm->massageBox->DisableMassage();
  ShowArrow(false);
  // The lock has to outlast this routine: it covers the glide and the gesture, and
  // OnRingBellFinish releases it.
  LockPlayer(true);
  if (patticleEffect) patticleEffect->SetActive(false);
  co_await WaitForEndOfFrame{};

  // Held as a Ref, not a raw pointer, so that the test after each wait can notice that the player
  // has gone.
  Ref<vThirdPersonAnimator> player = Player();
  if (!player || LevelEnded()) co_return;
  Transform& p = player->transform();
  timeduration = 0;
  const Vector3 bell = transform().position();
  // Keeps the player's own height, so a bell placed higher or lower does not lift or sink him.
  newpos = Vector3(bell.x, p.position().y, bell.z);
  startpos = p.position();
  newRot = transform().rotation();
  startRot = p.rotation();
  cm = CanvasManager::CM.get();
  if (cm && cm->fadeEffect) cm->fadeEffect->FadeOut();

  while (timeduration <= 1) {
    // The factor 4 makes the glide last about a quarter of a second. With 0.1 s frames
    // timeduration runs 0.4, 0.8, 1.2; the last is clamped to 1, so the player lands exactly on
    // the bell.
    timeduration += Time::deltaTime() * 4;
    const float t = std::clamp(timeduration, 0.0f, 1.0f);
    p.SetPositionAndRotation(Vec::Lerp(startpos, newpos, t), Quat::Lerp(startRot, newRot, t));
    co_await WaitForEndOfFrame{};
    if (!player || LevelEnded()) co_return;  // the player went, or was caught, while the glide ran
  }
  player->RingBellTrigger();
  if (audioSource) audioSource->PlayDelayed(1.0f);
  // The delay is counted from the start of the gesture, and the player stays locked until it has
  // passed.
  Invoke("OnRingBellFinish", 2.18f);
}

void BellRing::OnRingBellFinish() {
  if (LevelEnded()) return;
  CanvasManager* cm = CanvasManager::CM.get();
  if (cm && cm->massageBox) cm->massageBox->ShowMassage("Hide for a while");
  if (cm) cm->UpdateBellStatus(1);
  GameManager* gm = GameManager::GM.get();
  LevelManager* lm = gm ? gm->LM.get() : nullptr;
  if (lm) lm->UpdateBellState();
  // Each bell adds an equal share of the bar, for example 0.25 with an objective of 4; the test
  // also keeps an objective of 0 out of the division.
  if (cm && cm->levelProgress && lm && lm->bellObjective > 0)
    cm->levelProgress->UpdateProgress(1.0f / static_cast<float>(lm->bellObjective), 2.0f, true);
  LockPlayer(false);
  if (_AI) _AI->gameObject().SetActive(true);
  if (lm) StartCoroutine(lm->SetTarget(10.0f));
}
