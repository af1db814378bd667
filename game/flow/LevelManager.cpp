#include "game/flow/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/GameManager.h"
#include "game/flow/Layers.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "game/ui/MassageBox.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/PoliceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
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
  gm->GameStateManager(1.0f);
}

void LevelManager::PlayerDetected(FollowAI& ai) { PlayerDetected(ai, Catcher{}); }

void LevelManager::PlayerDetected(FollowAI& ai, Catcher by) {
  GameManager* gm = GameManager::GM.get();
  if (!ClaimDetection(gm)) return;
  if (by.object.empty()) by = Catcher::Of(by.kind, ai.gameObject());
  by.police = by.police || IsOfficer(*gm, ai);
  RecordCatcher(std::move(by));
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

namespace {

struct Body {
  float radius = 0.3f;
  float height = 1.8f;
  /// Of its lowest point above the transform's position.
  float bottom = 0.0f;
};

Body BodyOf(const vThirdPersonAnimator& player) {
  Body body;
  if (const auto* capsule = player.gameObject().GetComponent<CapsuleCollider>()) {
    body.radius = capsule->radius;
    body.height = std::max(capsule->height, 2.0f * capsule->radius);
    body.bottom = capsule->center.y - body.height * 0.5f;
  }
  return body;
}

// The body as spheres up its axis, each its radius wide.
std::vector<float> SphereHeights(const Body& body) {
  const float top = body.height - body.radius;
  const int n = std::max(1, static_cast<int>(std::ceil((top - body.radius) / body.radius)) + 1);
  std::vector<float> heights;
  for (int i = 0; i < n; ++i)
    heights.push_back(
        body.bottom +
        (n == 1 ? body.radius : body.radius + (top - body.radius) * static_cast<float>(i) / static_cast<float>(n - 1)));
  return heights;
}

// No wall comes within `room` of the body's axis standing at `at`.
bool Clear(const Vector3& at, const std::vector<float>& heights, float room) {
  for (const float h : heights)
    if (!Physics::OverlapSphere(at + Vec::up * h, room, Layers::ObstacleMask, QueryTriggerInteraction::Ignore).empty())
      return false;
  return true;
}

// How far a body standing at `from` may travel along `direction`: its radius short of the first wall
// rays up its middle meet (so no wall is crossed, however thin), and never closer to any wall beside
// the line than its radius, or than it already stands where it touches what caught it.
float ClearTravel(const Vector3& from, const Vector3& direction, float distance, const Body& body) {
  const float r = body.radius;
  float travel = distance;
  RaycastHit hit;
  for (const float h : {0.05f, r, body.height * 0.5f, body.height - r, body.height - 0.05f})
    if (Physics::Raycast(from + Vec::up * (body.bottom + h), direction, hit, distance + r, Layers::ObstacleMask,
                         QueryTriggerInteraction::Ignore))
      travel = std::min(travel, hit.distance - r);
  travel = std::max(travel, 0.0f);

  const std::vector<float> heights = SphereHeights(body);
  float room = r;
  if (!Clear(from, heights, room)) {
    float lo = 0.0f, hi = r;
    for (int i = 0; i < 10; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (Clear(from, heights, mid) ? lo : hi) = mid;
    }
    room = lo;
  }
  room *= 0.999f;
  constexpr float kStep = 0.05f;
  float ok = 0.0f;
  while (ok < travel) {
    const float next = std::min(ok + kStep, travel);
    if (!Clear(from + direction * next, heights, room)) {
      float hi = next;
      for (int i = 0; i < 10; ++i) {
        const float mid = (ok + hi) * 0.5f;
        (Clear(from + direction * mid, heights, room) ? ok : hi) = mid;
      }
      break;
    }
    ok = next;
  }
  return ok;
}

}  // namespace

void LevelManager::MoveAiToPosition(FollowAI& ai) {
  GameManager* gm = GameManager::GM.get();
  vThirdPersonAnimator* player = gm ? gm->playerAnimator.get() : nullptr;
  if (!player) return;
  Transform& p = player->transform();
  Transform& r = ai.transform();
  p.SetRotation(Quat::LookRotation(r.position() - p.position(), Vec::up));
  // 70 % of the way to the resident, but never into or through a wall: a resident seen through a
  // window, or one still indoors, pulls the player up to the wall and no further.
  const Vector3 from = p.position();
  const Vector3 local = Vec::Lerp(p.localPosition(), r.position(), 0.7f);
  const Vector3 to = p.parent() ? p.parent()->TransformPoint(local) : local;
  const float distance = Vec::Distance(from, to);
  if (distance > 1e-5f) {
    const Vector3 direction = (to - from) / distance;
    p.SetPosition(from + direction * ClearTravel(from, direction, distance, BodyOf(*player)));
  }
  r.SetRotation(Quat::LookRotation(p.position() - r.position(), Vec::up));
}
